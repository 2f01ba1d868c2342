// What the page's C library lacks that shared code links against. A page starts no
// programs: the browser build opens addresses with window.open (app/web/main.cpp),
// so this is only reached if that opener were missing, and then it fails cleanly.
#include <errno.h>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
