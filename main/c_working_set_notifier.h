#pragma once
// Turns the working set's calls into one Qt signal. While a batch is held (a reload that replaces
// several parts in turn) the parts are gathered and told once when the last batch ends, so the
// views refill once from a complete working set.
#include <QObject>

#include "data/working_set.h"

namespace tarnivo {

class TWorkingSetNotifier : public QObject, public TWorkingSetListener {
  Q_OBJECT
public:
  explicit TWorkingSetNotifier(TWorkingSet& ws, QObject* parent = nullptr);
  ~TWorkingSetNotifier() override;

  static unsigned Bit(TWorkingSetPart part) { return 1u << static_cast<unsigned>(part); }

  class TBatch {
  public:
    explicit TBatch(TWorkingSetNotifier& n);
    ~TBatch();
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

  private:
    TWorkingSetNotifier& n_;
  };

  void WorkingSetReloaded(TWorkingSetPart part) override;
  void WorkingSetChanged(TWorkingSetPart part) override;

signals:
  // The parts (bits of Bit) that were replaced, reloaded or changed.
  void partsChanged(unsigned parts);

private:
  void Tell(TWorkingSetPart part);

  TWorkingSet& ws_;
  int iBatches_ = 0;
  unsigned iPending_ = 0;
};

}  // namespace tarnivo
