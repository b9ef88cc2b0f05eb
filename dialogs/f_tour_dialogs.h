#pragma once
// The small modal dialogs of the tour and step commands: a step's new position in its tour, the
// day a tour moves to, the step another one is merged into, the tour whose order is inverted, and
// the name and day of a planification's copy.
// Each is read back through its public fields by its opener.
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "dialogs/tour_dialogs.h"
#include "platform/date_time.h"

namespace Ui {
class FrmNewPosition;
class FrmSelectDate;
class FrmMergeStep;
class FrmInvertTour;
class FrmDuplicateTour;
}  // namespace Ui

namespace tarnivo {

class TTourViews;
class TListModel;

class TFrmNewPosition : public QDialog {
  Q_OBJECT
public:
  explicit TFrmNewPosition(QWidget* parent = nullptr);
  ~TFrmNewPosition() override;
  // The positions of cbPos, the step's own preselected.
  void SetPositions(const std::vector<int>& aOrders, int iCurrent);
  // The chosen position; -1 without one.
  int ChosenPosition() const;

  int iResult = 0;  // 1 validated
  std::unique_ptr<Ui::FrmNewPosition> ui;
};

class TFrmSelectDate : public QDialog {
  Q_OBJECT
public:
  explicit TFrmSelectDate(QWidget* parent = nullptr);
  ~TFrmSelectDate() override;
  // The picker's day.
  TDateTime ChosenDate() const;

  int iResult = 0;  // 1 validated
  std::unique_ptr<Ui::FrmSelectDate> ui;
};

class TFrmMergeStep : public QDialog {
  Q_OBJECT
public:
  TFrmMergeStep(const TTourViews& dm, int iStepId, const std::string& sName, const std::string& sCountry,
                const std::string& sCity, const std::string& sZipCode, const std::string& sAddress,
                QWidget* parent = nullptr);
  ~TFrmMergeStep() override;
  void Init();
  void btValidClick();

  bool bOK = false;
  int iStepId = -1;
  std::string sStepName, sStepCountry, sStepCity, sStepZipCode, sStepAddress;
  int StepSelected = -1;
  TListModel* lvSteps = nullptr;
  std::unique_ptr<Ui::FrmMergeStep> ui;

private:
  const TTourViews& dm_;
};

// Shows the merge dialog; the chosen step's id, or -1.
int SelectStepToMerge(const TTourViews& dm, int iStepId, const std::string& sName, const std::string& sCountry,
                      const std::string& sCity, const std::string& sZipCode, const std::string& sAddress,
                      QWidget* parent);

class TFrmInvertTour : public QDialog {
  Q_OBJECT
public:
  TFrmInvertTour(const TTourViews& dm, TPlanifDb db, QWidget* parent = nullptr);
  ~TFrmInvertTour() override;
  void btValidClick();

  TInvertTour State;  // iResult, sResSelected, sTourSelected
  std::unique_ptr<Ui::FrmInvertTour> ui;

private:
  void ShowTours();

  const TPlanifDb db_;
};

class TFrmDuplicateTour : public QDialog {
  Q_OBJECT
public:
  explicit TFrmDuplicateTour(QWidget* parent = nullptr);
  ~TFrmDuplicateTour() override;
  void SetSimuName(const std::string& sName);
  // A day of 0 keeps tomorrow.
  void SetSimuDateExec(TDateTime dt);

  std::string sSimuName;
  TDateTime dtDateExec = 0;  // whole day
  std::unique_ptr<Ui::FrmDuplicateTour> ui;
};

}  // namespace tarnivo
