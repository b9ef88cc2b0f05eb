/*
 * Carries values between the editors' Qt widgets and the plain structs and strings of their
 * presenters. An address panel travels both ways: the widgets are read into it, an action works on
 * it, and the widgets are filled again from the result. The other helpers convert picker values,
 * ask for a text, fill a name list, restrict typing and move the focus to a control found by its
 * object name.
 */
#include "dialogs/c_editor_widgets.h"

#include <QDateEdit>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

#include "Commun/u_MultiLangue.h"
#include "gui/c_convert.h"
#include "gui/c_slot_guard.h"

namespace tarnivo {

void PanelToWidgets(const TAddressPanel& panel, const TAddressWidgets& w) {
  w.edPays->setText(Q(panel.sCountry));
  w.edZC->setText(Q(panel.sPostCode));
  w.edCity->setText(Q(panel.sCity));
  w.edAddress->setText(Q(panel.sStreet));
  if (w.edNoAddress) w.edNoAddress->setText(Q(panel.sHouseNumber));
  w.labLatitude->setText(Q(panel.labLatitude));
  w.labLongitude->setText(Q(panel.labLongitude));
  w.labQuality->setText(Q(panel.labQuality));
}

void WidgetsToPanel(const TAddressWidgets& w, TAddressPanel& panel) {
  panel.sCountry = S(w.edPays->text());
  panel.sPostCode = S(w.edZC->text());
  panel.sCity = S(w.edCity->text());
  panel.sStreet = S(w.edAddress->text());
  panel.bHouseNumber = w.edNoAddress != nullptr;
  // Without a house-number edit the panel keeps the sHouseNumber it had; only the flag tells that
  // the field is absent.
  if (w.edNoAddress) panel.sHouseNumber = S(w.edNoAddress->text());
  panel.labLatitude = S(w.labLatitude->text());
  panel.labLongitude = S(w.labLongitude->text());
  panel.labQuality = S(w.labQuality->text());
}

// The widget pointers are copied into both closures but the panel is held by reference, so it must
// outlive the row.
TFormRow AddressRow(const TAddressWidgets& w, TAddressPanel& panel) {
  return {{w.edPays, w.edZC, w.edCity, w.edAddress, w.edNoAddress, w.labLatitude, w.labLongitude, w.labQuality},
          [w, &panel] { PanelToWidgets(panel, w); },
          [w, &panel] { WidgetsToPanel(w, panel); }};
}

void ConnectAddressButtons(QWidget* form, QPushButton* btnGeocode, QPushButton* btnEditCoord, QPushButton* btnShowMap,
                           TAddressWidgets widgets, TAddressPanel& panel, const TAddressActionCalls& calls) {
  // Reading first lets the action see what was just typed, and writing last shows what it changed;
  // an action that throws skips the write-back. The action is held by value because the calls may
  // be a temporary of the caller, while the panel must live as long as the connections.
  auto around = [widgets, &panel](std::function<void()> action) {
    return Guarded([widgets, &panel, action = std::move(action)] {
      WidgetsToPanel(widgets, panel);
      action();
      PanelToWidgets(panel, widgets);
    });
  };
  // The focus moves inside the action, thus before the widgets are refilled. With form as context,
  // the connections end when it is destroyed.
  QObject::connect(btnGeocode, &QPushButton::clicked, form,
                   around([form, geocode = calls.Geocode] { FocusNamed(form, geocode()); }));
  QObject::connect(btnEditCoord, &QPushButton::clicked, form, around(calls.ModifyCoordinates));
  QObject::connect(btnShowMap, &QPushButton::clicked, form, around(calls.ShowOnMap));
}

void SetPicker(QTimeEdit* picker, TDateTime dt) { picker->setTime(ToQTime(dt)); }

TDateTime PickerValue(const QTimeEdit* picker) { return TodayAt(picker->time()); }

void SetDatePicker(QDateEdit* picker, TDateTime dt) { picker->setDate(ToQDate(dt)); }

TDateTime DatePickerValue(const QDateEdit* picker) { return FromQDate(picker->date()); }

TInputBox QtInputBox(QWidget* parent) {
  return [parent](const std::string& sCaption, const std::string& sPrompt,
                  const std::string& sDefault) -> std::optional<std::string> {
    bool bOk = false;
    // The presenters ask in French, as the boxes do: the question reads in the user's language.
    const QString s = QInputDialog::getText(parent, Q(TranslateText(sCaption)), Q(TranslateText(sPrompt)),
                                            QLineEdit::Normal, Q(sDefault), &bOk);
    // A cancelled box gives nullopt, which differs from an empty text that was accepted.
    if (!bOk) return std::nullopt;
    return S(s);
  };
}

void Answer(QDialog* form, const TDialogAnswer& answer) {
  if (answer.bClose)
    form->accept();
  else
    FocusNamed(form, answer.sFocus);
}

void ShowNameList(QListWidget* list, QPushButton* btnAdd, QPushButton* btnDelete, const std::vector<std::string>& names,
                  bool bEnabled, int& iSelected) {
  btnAdd->setEnabled(bEnabled);
  btnDelete->setEnabled(bEnabled);
  // Clearing and refilling would otherwise emit the list's own selection signals; as they are
  // blocked, iSelected is reset by hand below.
  const QSignalBlocker block(list);
  list->clear();
  for (const std::string& s : names) list->addItem(Q(s));
  iSelected = -1;
}

int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.front());
}

void DigitsOnly(QLineEdit* edit, const char* sExtra) {
  // The extra characters are escaped so that one such as "-" or "]" stays literal inside the
  // brackets: "-" gives [0-9\-]*. The star also accepts an empty edit.
  const QString pattern = QStringLiteral("[0-9%1]*").arg(QRegularExpression::escape(QString::fromUtf8(sExtra)));
  // An edit does not own its validator, so the edit is made its parent to have it deleted along.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

void FocusNamed(QWidget* form, const std::string& sName) {
  if (sName.empty()) return;
  // The search covers nested children too, and a name that matches nothing leaves the focus where
  // it is.
  if (QWidget* w = form->findChild<QWidget*>(Q(sName))) w->setFocus();
}

}  // namespace tarnivo
