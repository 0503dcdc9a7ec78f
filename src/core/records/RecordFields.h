#pragma once
// Strict field readers of a backend record: a value of the kind the record promises, its
// absence, or a reply that cannot be read (BadReply) - never a silent stand-in for a value
// of the wrong kind.
#include "core/Json.h"

#include <QString>
#include <optional>
#include <string_view>

namespace brackenloft::records {

// The text under key: a JSON string as it is; nullopt when the key is absent or null.
// Raises BadReply ("\"key\" is not text") when the value is of another kind.
std::optional<QString> strictText(const Json& record, std::string_view key);

} // namespace brackenloft::records
