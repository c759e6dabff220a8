/*
 * Passes each line to the installed sinks first, then prints it to stderr if no capture is active
 * and its level reaches the threshold. One shared state holds the sinks, the threshold and the
 * count of active captures. LogCapture is itself a sink with a lifetime: it registers on
 * construction, stores what it receives and unregisters on destruction.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <map>

namespace platform {
namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  int quiet = 0;  // captures active: keep stderr clean
  LogLevel stderrLevel = LogLevel::Info;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  LogLine line{level, std::string(text)};
  // Copy: a sink may remove itself while we call it.
  auto sinks = s.sinks;
  // Ids only grow and the map is ordered by id, so sinks run in the order they were installed.
  for (auto& [id, sink] : sinks) sink(line);
  if (s.quiet == 0 && level >= s.stderrLevel) {
    // A string_view need not end in a zero byte, hence the explicit length.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

int Log::AddSink(Sink sink) {
  auto& s = State();
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
  // A count, not a flag, so captures may overlap: with two alive, ending one leaves 1 and stderr
  // stays quiet.
  State().quiet++;
}
LogCapture::~LogCapture() {
  Log::RemoveSink(id_);
  State().quiet--;
}
std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}
int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}
bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace platform
