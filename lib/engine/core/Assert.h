// ENGINE_ASSERT: the rules the engine's headers state, checked where they are broken.
// A broken rule is a fault of the caller, not a condition to recover from: the check
// writes what was broken and where to stderr, then aborts (in every build type, so the
// tests and the sanitizer build stop at the call that broke it). Keep the condition
// cheap: these sit on entry points that run every frame.
#pragma once

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* rule, const char* file, int line);
}  // namespace engine::detail

/// Checks `condition`; when it is false, reports `rule` (a short sentence naming what the
/// caller must not do) with the file and line, and aborts.
#define ENGINE_ASSERT(condition, rule) \
  ((condition) ? static_cast<void>(0) : ::engine::detail::AssertFailed(#condition, rule, __FILE__, __LINE__))
