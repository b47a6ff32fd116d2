// zuk-expand: prints what the zuk macros' invocations expand to, or why one
// fails. `zuk-expand --help` (command.cpp) describes the command line;
// printer.cpp prints an expansion as Rust source. This file starts the run.
#include <cstddef>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#if __has_include(<pthread.h>)
#include <pthread.h>
#endif

#include "command.h"

namespace {

int guarded_run(int argc, char** argv) {
  try {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return zuk::tool::run(args, std::cin, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "error: internal error: " << error.what() << '\n';
  } catch (...) {
    std::cerr << "error: internal error: unknown exception\n";
  }
  return zuk::tool::kStopped;
}

#if __has_include(<pthread.h>)
// The parser recurses once per nesting level up to the engine's limit, which
// sanitizer builds make several times deeper than the main thread's stack
// may be; as in the plug-in, the work runs on a thread with a stack of its
// own (reserved, not used, until the recursion reaches it).
constexpr std::size_t kStackBytes = std::size_t{256} << 20U;

struct Invocation {
  int argc;
  char** argv;
  int status;
};

void* run_invocation(void* data) {
  auto* invocation = static_cast<Invocation*>(data);
  invocation->status = guarded_run(invocation->argc, invocation->argv);
  return nullptr;
}

// On a thread with `kStackBytes` of stack; on this one if the system cannot
// start it.
int run_on_large_stack(int argc, char** argv) {
  Invocation invocation{argc, argv, zuk::tool::kStopped};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return guarded_run(argc, argv);
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, kStackBytes) == 0 &&
                       pthread_create(&thread, &attributes, run_invocation, &invocation) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return guarded_run(argc, argv);
  pthread_join(thread, nullptr);
  return invocation.status;
}
#else
int run_on_large_stack(int argc, char** argv) {
  return guarded_run(argc, argv);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  return run_on_large_stack(argc, argv);
}
