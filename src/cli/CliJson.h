// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/JsonString.h"

namespace saffrel::cli {

// Appends compact JSON to a byte buffer, one call per token; the caller keeps the structure right.
// Texts are written by AppendJsonString.
class JsonWriter {
  public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    void Key(const char* latin1Key);
    void Key(const QString& key);
    void String(const QString& text);
    void Number(std::int64_t value);
    void Bool(bool value);
    void Null();

  private:
    void Separate();

    std::string& out_;
    bool needComma_ = false;
};

// A JSON value built in memory, for output that is not written token by token. A nested object is
// an ordered list of members, so keys come out in the order they were added.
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

// Compact UTF-8 JSON of a value.
QByteArray ToJson(const JsonValue& value);

}  // namespace saffrel::cli
