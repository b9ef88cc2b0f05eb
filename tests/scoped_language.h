#pragma once
// The program's language file as the active table for a scope, for the tests of texts composed
// while the program runs.
#include <memory>
#include <string>

namespace tarnivo {
class TLangItemList;
}

namespace tarnivo::test {

// resources/tarnivo.lng as the active table in one of its languages ("English"): the texts the
// code composes are translated as in the program. No table is active afterwards.
class ScopedLanguage {
public:
  explicit ScopedLanguage(const std::string& sLanguage);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
  std::unique_ptr<TLangItemList> table_;
};

}  // namespace tarnivo::test
