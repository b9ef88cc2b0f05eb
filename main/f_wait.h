#pragma once
// The wait window of the long loops: stays on top, no border icons, a message and a bar. Shown
// when created, closed when destroyed.
#include <memory>
#include <string>

#include <QDialog>

#include "main/c_user_interface.h"
#include "platform/ui.h"

namespace Ui {
class FrmWait;
}

namespace tarnivo {

class TFrmWait : public QDialog, public TWaitWindow {
  Q_OBJECT
public:
  explicit TFrmWait(QWidget* parent = nullptr);
  ~TFrmWait() override;

  void SetMessage(const std::string& sMessage) override;
  void SetMaximum(int iMaximum) override;
  void SetProgress(int iValue) override;

  // Shows "Annuler" (the window grows to hold it); Escape gives it too.
  void OfferCancel() override;
  bool Cancelled() const override { return cancel_.Cancelled(); }

  std::unique_ptr<Ui::FrmWait> ui;

protected:
  void reject() override;

private:
  TCancelButton cancel_;
  TRepaintBudget budget_;
};

}  // namespace tarnivo
