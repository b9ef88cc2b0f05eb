#pragma once
// The client selection dialog "Sélection d'un client": the user picks the client an imported
// step belongs to, asks for a new client or attaches none. TQtClientChooser shows it for the
// imports.
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "data/select_client.h"

namespace Ui {
class FrmSelectClient;
}

namespace tarnivo {

class TListModel;

class TFrmSelectClient : public QDialog {
  Q_OBJECT
public:
  explicit TFrmSelectClient(TPlanifDb db, QWidget* parent = nullptr);
  ~TFrmSelectClient() override;

  // Fills the labels and the candidates' rows (the prepared choice, or read now) and answers the
  // CLIID that matches without asking, -1 when none does.
  int Init(const TSelectClientChoice* prepared = nullptr);

  void rbExistingClientClick();
  void rbNewClientClick();
  void rbNothingToDoClick();
  void btOpenStepsClick();
  void btValidClick();
  void btCancelClick();
  void lvClientColumnClick(int iColumn);

  std::string sStepName, sStepCountry, sStepZipCode, sStepCity, sStepAddress;
  TZYLArrayOfId aid;
  bool bOK = false;
  int ClientSelected = kSelectNewClient;

  std::unique_ptr<Ui::FrmSelectClient> ui;
  TListModel* lvClient = nullptr;

private:
  TSelectClientData Data() const;
  // Refills the list, keeping the selected ids.
  void FillList(const std::vector<int>& selectedIds);
  std::vector<int> SelectedClientIds() const;
  void EnableList(bool bEnabled);

  std::vector<TSelectClientRow> rows_;
  TSelectClientSort sort_;
  const TPlanifDb db_;
};

// Shows the dialog for SelectClient while it lives.
class TQtClientChooser : public TClientChooser {
public:
  TQtClientChooser();
  ~TQtClientChooser() override;
  TQtClientChooser(const TQtClientChooser&) = delete;
  TQtClientChooser& operator=(const TQtClientChooser&) = delete;

  int ChooseClient(const TSelectClientData& data, const TZYLArrayOfId& ids, const TSelectClientChoice& choice,
                   const TPlanifDb& db) override;

private:
  TClientChooser* previous_ = nullptr;
};

}  // namespace tarnivo
