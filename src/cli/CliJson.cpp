// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliJson.h"

#include <charconv>
#include <type_traits>

namespace saffrel::cli {

// Writes compact JSON in a single pass, without looking ahead. needComma_ holds the state between
// calls: a finished value or object sets it, an opening brace or a key clears it, so in
// {"a":1,"b":2} the comma is written by the call for key b. ToJson drives the same writer over a
// JsonValue tree, one recursion per nested object.
void JsonWriter::Separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

void JsonWriter::BeginObject() {
    Separate();
    out_ += '{';
    needComma_ = false;
}

void JsonWriter::EndObject() {
    out_ += '}';
    needComma_ = true;
}

// The key is copied between the quotes unchanged, so it must hold no quote, backslash or control
// character; other keys go through the QString overload.
void JsonWriter::Key(const char* latin1Key) {
    if (needComma_) out_ += ',';
    out_ += '"';
    out_ += latin1Key;
    out_ += "\":";
    needComma_ = false;
}

void JsonWriter::Key(const QString& key) {
    Separate();
    AppendJsonString(out_, key);
    out_ += ':';
    needComma_ = false;
}

void JsonWriter::String(const QString& text) {
    Separate();
    AppendJsonString(out_, text);
}

void JsonWriter::Number(std::int64_t value) {
    Separate();
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room and needs no error check.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, result.ptr);
}

void JsonWriter::Bool(bool value) {
    Separate();
    out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    Separate();
    out_ += "null";
}

namespace {

void Write(JsonWriter& json, const JsonValue& value) {
    std::visit(
        [&json](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, JsonNull>) {
                json.Null();
            } else if constexpr (std::is_same_v<T, bool>) {
                json.Bool(v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                json.Number(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                json.String(v);
            } else {
                // Only JsonMembers is left here; an empty list comes out as {}.
                json.BeginObject();
                for (const auto& [key, member] : v) {
                    json.Key(key);
                    Write(json, member);
                }
                json.EndObject();
            }
        },
        value.value);
}

}  // namespace

QByteArray ToJson(const JsonValue& value) {
    std::string out;
    JsonWriter json(out);
    Write(json, value);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace saffrel::cli
