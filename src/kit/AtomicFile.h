#pragma once
// Writes a whole file so that readers see either the old file or the new one,
// never half of it: the bytes go to a temporary name in the same folder, are
// flushed to disk, and the temporary is renamed over the target. On any
// failure the temporary is removed and the target is untouched.

#include <string>
#include <string_view>

// Returns false on failure; `error` (when given) then says what failed.
bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr);
