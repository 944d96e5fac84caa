#!/usr/bin/env bash
# The layout's one rule: only os/ and the toolkit's window-system backends
# (vcl/qt/, vcl/win32/) speak to the operating system. Everywhere else in the
# program's code this fails on
#   - a header outside the C and C++ standard libraries in angle brackets,
#     written as <name.h> (POSIX, Win32 and the C runtime's extensions are;
#     the project's own headers are included in quotes, Qt's have no ".h"),
#   - a platform test of the preprocessor (_WIN32, __linux__, ...),
#   - a call of the C runtime's environment and Windows-only functions, which
#     need no header of their own (getenv, _wgetenv, _putenv_s, ...).
# Tests, benchmarks and the Windows test driver tools/win32drive/ may use the
# system directly: they are not part of the program.
#
#   tests/layout_check.sh [source folder]     (default: the repository)
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

# The C headers that the C++ standard keeps (<cstdio> is preferred, but these
# are no platform's).
standard_c='assert|ctype|errno|fenv|float|inttypes|iso646|limits|locale|math|setjmp|signal|stdalign|stdarg|stdbool|stddef|stdint|stdio|stdlib|string|time|uchar|wchar|wctype'

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' |
  grep -Ev '^(os|vcl/qt|vcl/win32|tests|bench|tools/win32drive)/')
[ "${#files[@]}" -gt 0 ] || { echo "layout check: no sources found under $PWD" >&2; exit 1; }

found=0
# Prints the hits of one kind under a heading.
report() {
  local what=$1 hits=$2
  if [ -n "$hits" ]; then
    echo "$what outside os/ and the window-system backends:"
    sed 's/^/  /' <<<"$hits"
    found=1
  fi
}

report "a system header" "$(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]+\.h>' "${files[@]}" |
  grep -Ev "<($standard_c)\.h>" || true)"
report "a platform test" "$(grep -HnE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|WIN32|__linux__|__unix__|__APPLE__|_MSC_VER|__MINGW32__|__MINGW64__|_POSIX_VERSION)\b' "${files[@]}" || true)"
report "a system call without a header" "$(grep -HnE '\b(getenv|_wgetenv|setenv|unsetenv|putenv|_putenv|_putenv_s|_wputenv|_wputenv_s|_wfopen|_wopen|GetLastError)[[:space:]]*\(' "${files[@]}" || true)"

if [ "$found" -ne 0 ]; then
  echo "Move these behind a service of os/ (one header, os/Xxx.h, a backend per system)." >&2
  exit 1
fi
echo "layout check: ${#files[@]} sources, none reaches the system outside os/ and the window-system backends"
