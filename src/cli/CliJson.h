#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace saffrel::cli {

// One JSON value of the flat objects the commands print. A nested object is an ordered list of
// members, so keys come out in the order the record names its fields.
struct JsonValue;
using JsonMembers = std::vector<std::pair<QString, JsonValue>>;

struct JsonNull {};

struct JsonValue {
    std::variant<JsonNull, bool, std::int64_t, QString, JsonMembers> value;

    JsonValue() : value(JsonNull{}) {}
    JsonValue(bool b) : value(b) {}
    JsonValue(std::int64_t n) : value(n) {}
    JsonValue(QString s) : value(std::move(s)) {}
    JsonValue(JsonMembers members) : value(std::move(members)) {}
};

// Compact UTF-8 JSON. Unpaired UTF-16 surrogates, which damaged tags can hold, are written as \u
// escapes so that no text is silently altered.
QByteArray ToJson(const JsonValue& value);

}  // namespace saffrel::cli
