#pragma once
// The editors' widgets bound to their presenters' values: address panels, time and date pickers,
// digit-only edits and the focus a presenter asks for.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/address_actions.h"
#include "dialogs/editor_fields.h"
#include "gui/c_form_binding.h"
#include "platform/date_time.h"

class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimeEdit;
class QWidget;

namespace tarnivo {

// A panel's widgets, each given: a panel without a house-number edit (only the resource editor's
// panels have one) passes nullptr for it.
struct TAddressWidgets {
  TAddressWidgets(QLineEdit* pays, QLineEdit* zc, QLineEdit* city, QLineEdit* address, QLineEdit* noAddress,
                  QLabel* latitude, QLabel* longitude, QLabel* quality)
      : edPays(pays), edZC(zc), edCity(city), edAddress(address), edNoAddress(noAddress), labLatitude(latitude),
        labLongitude(longitude), labQuality(quality) {}

  QLineEdit* edPays;
  QLineEdit* edZC;
  QLineEdit* edCity;
  QLineEdit* edAddress;
  QLineEdit* edNoAddress;
  QLabel* labLatitude;
  QLabel* labLongitude;
  QLabel* labQuality;
};
void PanelToWidgets(const TAddressPanel& panel, const TAddressWidgets& w);
void WidgetsToPanel(const TAddressWidgets& w, TAddressPanel& panel);
// The panel as one row of a form's binding.
TFormRow AddressRow(const TAddressWidgets& w, TAddressPanel& panel);

// The presenter's three address actions on one panel ("Géocoder" answers the control to focus),
// each given.
struct TAddressActionCalls {
  TAddressActionCalls(std::function<std::string()> geocode, std::function<void()> modifyCoordinates,
                      std::function<void()> showOnMap)
      : Geocode(std::move(geocode)), ModifyCoordinates(std::move(modifyCoordinates)), ShowOnMap(std::move(showOnMap)) {}

  std::function<std::string()> Geocode;
  std::function<void()> ModifyCoordinates;
  std::function<void()> ShowOnMap;
};
// Wires the panel's three buttons: each action runs on the panel as the widgets show it, and the
// widgets then show the panel as the action left it.
void ConnectAddressButtons(QWidget* form, QPushButton* btnGeocode, QPushButton* btnEditCoord, QPushButton* btnShowMap,
                           TAddressWidgets widgets, TAddressPanel& panel, const TAddressActionCalls& calls);

// A time picker shows the time of day of dt; read back as today plus that time.
void SetPicker(QTimeEdit* picker, TDateTime dt);
TDateTime PickerValue(const QTimeEdit* picker);
void SetDatePicker(QDateEdit* picker, TDateTime dt);
TDateTime DatePickerValue(const QDateEdit* picker);

// The panel of a form whose controls carry the step and client editors' names.
template <class Form>
TAddressWidgets AddressWidgetsOf(const Form& ui) {
  return {ui.edPays, ui.edZC, ui.edCity, ui.edAddress, nullptr, ui.labLatitude, ui.labLongitude, ui.labQuality};
}
// Wires those buttons to a presenter's Geocode, ModifyCoordinates and ShowOnMap on its address.
template <class Form, class Presenter>
void ConnectAddressPanel(QWidget* form, const Form& ui, Presenter& p) {
  ConnectAddressButtons(form, ui.btnGeocode, ui.btnEditCoord, ui.btnShowMap, AddressWidgetsOf(ui), p.address,
                        {[&p] { return p.Geocode(); }, [&p] { p.ModifyCoordinates(); }, [&p] { p.ShowOnMap(); }});
}

// The input box of the windows (a text dialog over the parent).
TInputBox QtInputBox(QWidget* parent);

// A presenter's answer carried out: the dialog accepted, or the focus on the control it names.
void Answer(QDialog* form, const TDialogAnswer& answer);

// A name list that its buttons write at once (aliases, master tours): the names shown, both
// buttons enabled as the presenter says, the selection cleared.
void ShowNameList(QListWidget* list, QPushButton* btnAdd, QPushButton* btnDelete, const std::vector<std::string>& names,
                  bool bEnabled, int& iSelected);
// The row of a list that the user selected, -1 when none: the current row that a list takes with
// the focus is no choice.
int SelectedRow(const QListWidget* list);

// Only the digits can be typed (and, with sExtra, those characters too).
void DigitsOnly(QLineEdit* edit, const char* sExtra = "");
// Focus on the form's child of that name; nothing for an empty name.
void FocusNamed(QWidget* form, const std::string& sName);

}  // namespace tarnivo
