#include "languages/lang_grammar_registry.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#include "languages/data_files.h"
#include "platform/trace.h"

namespace {

constexpr const char* kGrammarFileName = "lang_grammar.xml";

std::mutex g_instanceMutex;
std::unique_ptr<CLangGrammarRegistry> g_instance;
// Lets the worker threads reach the instance without taking the lock.
std::atomic<CLangGrammarRegistry*> g_instancePtr{nullptr};

}  // namespace

std::string CLangGrammarEntry::DisplayName() const {
  if (type <= CUSTOM_LANG_TYPE_BASE) return name;
  return "[Customized]: " + name;
}

CLangGrammarRegistry::CLangGrammarRegistry() = default;
CLangGrammarRegistry::~CLangGrammarRegistry() = default;

CLangGrammarRegistry& CLangGrammarRegistry::GetInstance() {
  if (CLangGrammarRegistry* existing = g_instancePtr.load(std::memory_order_acquire)) return *existing;
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  if (!g_instance) {
    auto registry = std::make_unique<CLangGrammarRegistry>();
    registry->LoadGrammarFile(ResolveDataFile(kGrammarFileName, DATA_FILE_READ));
    g_instance = std::move(registry);
    g_instancePtr.store(g_instance.get(), std::memory_order_release);
  }
  return *g_instance;
}

bool CLangGrammarRegistry::InitInstance(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  if (g_instance) return false;
  auto registry = std::make_unique<CLangGrammarRegistry>();
  registry->LoadGrammarFile(path);
  g_instance = std::move(registry);
  g_instancePtr.store(g_instance.get(), std::memory_order_release);
  return true;
}

void CLangGrammarRegistry::SaveAndDestroyInstance() {
  std::unique_ptr<CLangGrammarRegistry> registry;
  {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instancePtr.store(nullptr, std::memory_order_release);
    registry = std::move(g_instance);
  }
  if (!registry) return;
  if (registry->LoadFailed() && registry->GetEntries().empty()) {
    brindle::Trace("No languages loaded or added; %s is not written.\n", kGrammarFileName);
    return;
  }
  registry->SaveGrammarFile(ResolveDataFile(kGrammarFileName, DATA_FILE_USER));
}

void CLangGrammarRegistry::DestroyInstance() {
  std::unique_ptr<CLangGrammarRegistry> registry;
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  g_instancePtr.store(nullptr, std::memory_order_release);
  registry = std::move(g_instance);
}

int32_t CLangGrammarRegistry::NextCustomType() const {
  int32_t largest = m_entries.empty() ? CUSTOM_LANG_TYPE_BASE : m_entries.rbegin()->first;
  if (largest < CUSTOM_LANG_TYPE_BASE) largest = CUSTOM_LANG_TYPE_BASE;
  if (largest < std::numeric_limits<int32_t>::max()) return largest + 1;
  // A file can claim the largest number there is; then the lowest free
  // number above the base is given out instead of an overflow. The search
  // goes on from where the last one ended (numbers below it were all taken,
  // unless a removal lowered it), so numbering many languages stays linear.
  int32_t candidate = std::max(m_freeHint, CUSTOM_LANG_TYPE_BASE + 1);
  for (auto it = m_entries.lower_bound(candidate); it != m_entries.end() && it->first == candidate; ++it) {
    if (candidate == std::numeric_limits<int32_t>::max()) break;
    ++candidate;
  }
  m_freeHint = candidate;
  return candidate;
}

void CLangGrammarRegistry::AddGrammar(std::unique_ptr<CLangGrammarEntry> entry) {
  if (!entry) return;
  if (entry->type < 0) entry->type = NextCustomType();
  auto found = m_entries.find(entry->type);
  if (found != m_entries.end()) {
    brindle::Trace("duplicate lang type [%d] exists for lang [%s] and [%s].", entry->type,
                   found->second->name.c_str(), entry->name.c_str());
    return;  // the rejected entry goes with its grammar
  }
  const int32_t type = entry->type;
  m_entries.emplace(type, std::move(entry));
}

const CLangGrammarEntry* CLangGrammarRegistry::FindGrammar(int32_t type) const {
  auto found = m_entries.find(type);
  return found == m_entries.end() ? nullptr : found->second.get();
}

bool CLangGrammarRegistry::ReplaceGrammar(std::unique_ptr<CLangGrammarEntry>& entry) {
  if (!entry) return false;
  auto found = m_entries.find(entry->type);
  if (found == m_entries.end()) return false;
  // The grammar editor knows nothing of content checks: an edited
  // language keeps those it had.
  if (!entry->contentChecks) entry->contentChecks = found->second->contentChecks;
  found->second = std::move(entry);
  return true;
}

void CLangGrammarRegistry::RemoveGrammar(int32_t type) {
  if (m_entries.erase(type) != 0 && type < m_freeHint) m_freeHint = type;
}
