#pragma once

// Included once, by the source holding main() of each program that shows HTML views; it counts only
// in builds with AddressSanitizer. Qt WebEngine's own Chromium (6.4) frees an object of every page's
// web contents through a type of another size (88 bytes allocated, 24 freed, inside
// ~WebContentsAdapter) whenever a page is deleted. A bare QWebEngineView on the default profile,
// deleted while the profile and the application live, shows the same report, so no order of
// deletion on our side avoids it; the sanitizer ends the program at that point (in the middle of its
// exit) and cannot limit the size check to one library, so the check is off in these programs.
// The leak check's walk over the threads' dynamic thread-local blocks crashes at exit for some sets
// of loaded image and style plug-ins ("Tracer caught signal 11"): those blocks are not followed.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_ADDRESS_SANITIZER 1
#endif

#ifdef LUMORA_ADDRESS_SANITIZER
extern "C" const char *__asan_default_options() { return "new_delete_type_mismatch=0:intercept_tls_get_addr=0"; }
#endif
