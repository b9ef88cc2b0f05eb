/*
 * Shows the configuration as pages chosen from a tree and keeps the widgets in step with the
 * fields of the presenter p. A table of settings drives most of it: Bind finds the widget of each
 * row by name and adds a pair of show and read functions to binding_. ToWidgets and FromWidgets
 * then run these pairs over the whole form. Click handlers follow one path: read the widgets into
 * p, let p decide, show what it may have changed. Opening needs the order load, bind, show, read
 * back, mark.
 */
#include "dialogs/f_config_planif.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>
#include <vector>

#include "data/config_settings.h"
#include "dialogs/c_editor_widgets.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"
#include "gui/c_style.h"
#include "platform/sysutils.h"
#include "ui_f_config_planif.h"

namespace tarnivo {

namespace {

// A duration shown as a time of day; read back without a date.
TFormRow TimeOfDay(QTimeEdit* picker, TDateTime& value) {
  // The functions hold value by reference, as do those of the other row makers below, so the field
  // must live as long as the binding; here the fields belong to p, a member declared before
  // binding_ and so destroyed after it.
  return {{picker},
          [picker, &value] { SetPicker(picker, value); },
          [picker, &value] { value = TimeOf(PickerValue(picker)); }};
}

// One of several radio buttons for an enumerated field, button i standing for value i.
TFormRow Choice(std::vector<QRadioButton*> buttons, int& value) {
  // A stored value outside the buttons checks none of them, and reading back with none checked
  // leaves the field alone. With three buttons and a stored 5, the 5 survives unless the user
  // picks a button.
  std::vector<QObject*> widgets(buttons.begin(), buttons.end());
  return {widgets,
          [buttons, &value] {
            if (value >= 0 && value < static_cast<int>(buttons.size()))
              buttons[static_cast<std::size_t>(value)]->setChecked(true);
          },
          [buttons, &value] {
            for (std::size_t i = 0; i < buttons.size(); ++i)
              if (buttons[i]->isChecked()) value = static_cast<int>(i);
          }};
}

// A radio button for a flag: unset, the other button of its group is chosen.
TFormRow Picked(QRadioButton* button, bool& value) {
  // The button must already be in a group, which BindSetting tests before it calls this.
  const QList<QAbstractButton*> group = button->group()->buttons();
  return {std::vector<QObject*>(group.begin(), group.end()),
          [button, group, &value] {
            // Checking the opposite button is the way to show false, since an exclusive group does
            // not let its checked button be unchecked. With value false the test holds for the
            // buttons other than this one: in a group of two, exactly one.
            for (QAbstractButton* b : group)
              if ((b == button) == value) b->setChecked(true);
          },
          [button, &value] { value = button->isChecked(); }};
}

}  // namespace

TFrmConfigPlanif::TFrmConfigPlanif(TdmData& dm, const std::string& sIniFile, QWidget* parent)
    : QDialog(parent), p(dm, sIniFile, [this] { emit ReloadData(); }), ui(std::make_unique<Ui::FrmConfigPlanif>()) {
  ui->setupUi(this);
  // The pages scroll when the screen is low, so that the buttons stay in sight.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("sbxConfig"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own: its fields are
  // replaceWidget hands back the layout item of the old widget, which the caller must delete. The
  // pages themselves are not deleted by this and move into the scroll area next.
  delete ui->layBody->replaceWidget(ui->pcConfig, scroll);
  scroll->setWidget(ui->pcConfig);
  for (auto* edit : {ui->edDefaultDuration, ui->edDist, ui->edDistFirstLast, ui->edDistConsecutif, ui->edRayon})
    DigitsOnly(edit);
  // Radio buttons of one choice, whatever box they sit in.
  auto* system = new QButtonGroup(this);
  // The groups must exist before Bind: BindSetting binds a radio button as one of a pair only when
  // it finds its group.
  for (auto* rb : {ui->rbIENone, ui->rbIEOrvaneFleet, ui->rbIETomTom}) system->addButton(rb);
  auto* identify = new QButtonGroup(this);
  for (auto* rb : {ui->rbIdentifyMissionByID, ui->rbIdentifyMissionByCode}) identify->addButton(rb);
  auto* balance = new QButtonGroup(this);
  for (auto* rb : {ui->rbBalanceDuree, ui->rbBalanceQuantity}) balance->addButton(rb);

  // Loads the stored settings into p, so it must precede ToWidgets, which would otherwise show the
  // fields' initial values.
  p.FormCreate();
  Bind();
  ToWidgets();
  // What the widgets show (an edit's length, a combo without the stored item) is what the user
  // leaves untouched.
  FromWidgets();
  // Comes after the read-back so that a value altered just by being displayed does not count as a
  // change made by the user.
  p.MarkShown();
  ui->tvMenu->setCurrentItem(ui->tvMenu->topLevelItem(0));
  // Called directly because the tree's signal is connected only below, so choosing the first entry
  // does not switch the page.
  tvMenuChange(0);

  connect(ui->tvMenu, &QTreeWidget::currentItemChanged, this, Guarded([this](QTreeWidgetItem* item, QTreeWidgetItem*) {
            if (item) tvMenuChange(ui->tvMenu->indexOfTopLevelItem(item));
          }));
  // The signal is clicked, not toggled: ShowExclusions calls setChecked on these boxes, which
  // emits toggled but not clicked, so the handler does not start itself again.
  connect(ui->cbBalance, &QCheckBox::clicked, this, Guarded([this] {
            // Brings the new tick into p before p works out what it excludes; without it the
            // decision would rest on the state before the click.
            FromWidgets();
            p.cbBalanceClick();
            ShowExclusions();
          }));
  connect(ui->cbReducTour, &QCheckBox::clicked, this, Guarded([this] {
            FromWidgets();
            p.cbReducTourClick();
            ShowExclusions();
          }));
  connect(ui->cbHourConstraint, &QCheckBox::clicked, this, Guarded([this] {
            FromWidgets();
            p.cbHourConstraintClick();
            ShowExclusions();
          }));
  connect(ui->btnAddMessage, &QPushButton::clicked, this, Guarded([this] {
            // ShowMessages rebuilds the list from p, so ticks the user has set since the last read
            // would be lost without this step.
            ReadMessages();
            p.btnAddMessageClick(QtInputBox(this));
            ShowMessages();
          }));
  connect(ui->btnDeleteMessage, &QPushButton::clicked, this, Guarded([this] {
            ReadMessages();
            // The row number fits p's list because ReadMessages has just refilled it in the order
            // of the widget.
            p.btnDeleteMessageClick(SelectedRow(ui->lbCommandStatusMessages));
            ShowMessages();
          }));
  connect(ui->btnClearAllPlanif, &QPushButton::clicked, this, Guarded([this] { p.btnClearAllPlanifClick(); }));
  connect(ui->btnClearMatrix, &QPushButton::clicked, this, Guarded([this] { p.btnClearMatrixClick(); }));
  connect(ui->btnUpdateCustomerZipCode, &QPushButton::clicked, this,
          Guarded([this] { p.btnUpdateCustomerZipCodeClick(); }));
  connect(ui->btCancel, &QPushButton::clicked, this, Guarded([this] { reject(); }));
  connect(ui->btValid, &QPushButton::clicked, this, Guarded([this] { btValidClick(); }));
  CenterOnScreen(this);
}

TFrmConfigPlanif::~TFrmConfigPlanif() = default;

void TFrmConfigPlanif::tvMenuChange(int iEntry) {
  // The order must match the top entries of the tree: entry 0 opens stpDisplay, entry 5 stpTools.
  // An item below the top level has index -1, which leaves the current page in place.
  QWidget* const pages[] = {ui->stpDisplay, ui->stpImport, ui->stpPOI, ui->stpOptimXTOUR, ui->stpInfoEmb, ui->stpTools};
  if (iEntry >= 0 && iEntry < static_cast<int>(std::size(pages))) ui->pcConfig->setCurrentWidget(pages[iEntry]);
}

void TFrmConfigPlanif::ShowMessages() {
  ui->lbCommandStatusMessages->clear();
  for (const TConfigMessageLine& line : p.lbCommandStatusMessages) {
    auto* item = new QListWidgetItem(Q(line.sText), ui->lbCommandStatusMessages);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(line.bChecked ? Qt::Checked : Qt::Unchecked);
  }
}

void TFrmConfigPlanif::ReadMessages() {
  p.lbCommandStatusMessages.clear();
  for (int i = 0; i < ui->lbCommandStatusMessages->count(); ++i) {
    const QListWidgetItem* item = ui->lbCommandStatusMessages->item(i);
    p.lbCommandStatusMessages.push_back({S(item->text()), item->checkState() == Qt::Checked});
  }
}

// Shows both boxes whichever was clicked, since p may have cleared one because of the other.
void TFrmConfigPlanif::ShowExclusions() {
  ui->cbBalance->setChecked(p.cbBalance);
  ui->cbReducTour->setChecked(p.cbReducTour);
  ui->rbBalanceDuree->setEnabled(p.BalanceTypeEnabled());
  ui->rbBalanceQuantity->setEnabled(p.BalanceTypeEnabled());
}

void TFrmConfigPlanif::Bind() {
  for (const TConfigSetting& s : ConfigSettings())
    if (s.eShow != TShow::LoopAlong) BindSetting(s);
  QLineEdit* const types[] = {ui->edType1, ui->edType2, ui->edType3, ui->edType4, ui->edType5,
                              ui->edType6, ui->edType7, ui->edType8, ui->edType9, ui->edType10};
  // kConfigPoiTypes must not exceed the ten edits listed here: the loop indexes them without a
  // check.
  for (int i = 0; i < kConfigPoiTypes; ++i) binding_.Text(types[i], p.edType[static_cast<std::size_t>(i)]);

  // This row has no read function: it refreshes the boxes and the enabled state of the two
  // buttons, and reading the form skips it.
  binding_.Row({{ui->rbBalanceDuree, ui->rbBalanceQuantity}, [this] { ShowExclusions(); }, {}})
      .Text(ui->edAccount, p.edAccount)
      .Text(ui->edUser, p.edUser)
      .Text(ui->edPassword, p.edPassword)
      .Row({{ui->lbCommandStatusMessages}, [this] { ShowMessages(); }, [this] { ReadMessages(); }});
}

// Picks the binding by the type of the setting's field, then by the kind of its widget. A
// combination with no branch falls through to the exception at the end, which leaves the
// constructor, so a wrong table row or a renamed widget shows as soon as the window is opened.
void TFrmConfigPlanif::BindSetting(const TConfigSetting& s) {
  TSettingControls& c = p;
  if (s.eShow == TShow::Choice) {
    std::vector<QRadioButton*> buttons;
    for (const char* sButton : s.items)
      if (auto* button = findChild<QRadioButton*>(QString::fromLatin1(sButton))) buttons.push_back(button);
    // An incomplete set is not bound, because a missing button would shift the numbers after it:
    // with the second of three absent, the third would stand for 1 instead of 2.
    if (buttons.size() == s.items.size()) {
      binding_.Row(Choice(std::move(buttons), c.*std::get<int TSettingControls::*>(s.control)));
      return;
    }
  }
  QWidget* const widget = findChild<QWidget*>(QString::fromLatin1(s.sControl));
  if (const auto* flag = std::get_if<bool TSettingControls::*>(&s.control)) {
    // Tested before the general button case, which would also match a radio button but could not
    // show false within an exclusive group.
    if (auto* radio = qobject_cast<QRadioButton*>(widget); radio && radio->group()) {
      binding_.Row(Picked(radio, c.**flag));
      return;
    }
    if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
      binding_.Check(box, c.**flag);
      return;
    }
  } else if (const auto* number = std::get_if<int TSettingControls::*>(&s.control)) {
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // The items go in before the index, as an index set on an empty combo has no effect.
      if (s.listItems) binding_.Items(combo, c.*s.listItems);
      binding_.Index(combo, c.**number);
      return;
    }
    if (auto* slider = qobject_cast<QSlider*>(widget)) {
      int& value = c.**number;
      binding_.Row(
          {{slider}, [slider, &value] { slider->setValue(value); }, [slider, &value] { value = slider->value(); }});
      return;
    }
  } else if (const auto* text = std::get_if<std::string TSettingControls::*>(&s.control)) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      binding_.Text(edit, c.**text);
      return;
    }
  } else if (auto* picker = qobject_cast<QTimeEdit*>(widget)) {
    binding_.Row(TimeOfDay(picker, c.*std::get<TDateTime TSettingControls::*>(s.control)));
    return;
  }
  // A row of the table whose widget the form lacks, or of another kind than its field.
  throw Exception(std::string("TFrmConfigPlanif: no control ") + s.sControl + " for its setting " + s.sKey);
}

void TFrmConfigPlanif::ToWidgets() { binding_.ToWidgets(); }

void TFrmConfigPlanif::FromWidgets() { binding_.FromWidgets(); }

void TFrmConfigPlanif::btValidClick() {
  FromWidgets();
  // When the presenter answers false the window stays open, with what the user typed still in
  // place.
  if (p.btValidClick()) accept();
}

}  // namespace tarnivo
