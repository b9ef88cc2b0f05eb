#pragma once
// Turns the working set's calls into one Qt signal, told once per command. While an exclusive
// command runs (gui/c_slot_guard.h), or while a batch is held (a reload that replaces several
// parts in turn), the parts are gathered; they are told when the outermost batch ends (so that a
// command's closing box comes over views refilled from its reload) or, for what is left, when the
// command ends. A command that reloads twice holds one batch across both: its views refill once.
#include <QObject>

#include "data/working_set.h"
#include "gui/c_slot_guard.h"

namespace tarnivo {

class TWorkingSetNotifier : public QObject, public TWorkingSetListener, public TCommandListener {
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
  // The same as a pair of calls, for holders that cannot keep a TBatch.
  void Hold() { ++iBatches_; }
  void Release();

  void WorkingSetReloaded(TWorkingSetPart part) override;
  void WorkingSetChanged(TWorkingSetPart part) override;
  void CommandBegins() override { bCommand_ = true; }
  void CommandEnds() override;

signals:
  // The parts (bits of Bit) that were replaced, reloaded or changed.
  void partsChanged(unsigned parts);

private:
  void Tell(TWorkingSetPart part);
  void Flush();

  TWorkingSet& ws_;
  int iBatches_ = 0;
  bool bCommand_ = false;
  unsigned iPending_ = 0;
};

}  // namespace tarnivo
