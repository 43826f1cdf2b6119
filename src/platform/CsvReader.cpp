/*
 * Walks the text once as a state machine that gathers characters into a field, fields into a
 * record, and hands each finished record to the callback. The field list is reused between
 * records, so a record's fields are valid only during the callback and must be copied to be kept.
 * Line numbers are tracked beside the parse, so a record keeps its starting line even when a
 * quoted field spans several.
 */
#include "platform/CsvReader.h"

namespace platform {
namespace {

// QuoteInQuoted means a quote was seen inside a quoted field and the next character decides: a
// second quote is a literal one, anything else ends the quoting. The input "b ""c""" gives the
// field b "c".
enum class State { StartRecord, StartField, InField, InQuoted, QuoteInQuoted };

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

CsvReadResult ReadCsv(std::string_view text,
                      const std::function<void(const CsvRecord&)>& onRecord) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    CsvReadResult result;
    std::vector<std::string> fields;
    std::string field;
    State state = State::StartRecord;
    int line = 1;
    int recordLine = 1;
    int quoteLine = 0;

    const auto endField = [&] {
        fields.push_back(std::move(field));
        // A moved-from string has an unspecified value, so it is cleared before the next field
        // uses it.
        field.clear();
    };
    const auto endRecord = [&] {
        onRecord(CsvRecord{fields, recordLine});
        ++result.records;
        fields.clear();
        state = State::StartRecord;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineBreak = c == '\n' || c == '\r';
        bool pair = false;
        // Inside quotes both characters belong to the field, so there the pair is read one
        // character at a time.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' && state != State::InQuoted) {
            ++i; // "\r\n" outside quotes is one break
            pair = true;
        }
        switch (state) {
        case State::StartRecord:
            recordLine = line;
            if (lineBreak) {
                endRecord();
                break;
            }
            state = State::StartField;
            [[fallthrough]];
        case State::StartField:
            if (lineBreak) {
                endField();
                endRecord();
            } else if (c == '"') {
                state = State::InQuoted;
                quoteLine = line;
            } else if (c == ',') {
                endField();
            } else {
                field.push_back(c);
                state = State::InField;
            }
            break;
        case State::InField:
            if (lineBreak) {
                endField();
                endRecord();
            } else if (c == ',') {
                endField();
                state = State::StartField;
            } else {
                // A quote lands here as plain text, because quoting starts only at a field's first
                // character: a"b stays a"b.
                field.push_back(c);
            }
            break;
        case State::InQuoted:
            if (c == '"') {
                state = State::QuoteInQuoted;
            } else {
                field.push_back(c);
            }
            break;
        case State::QuoteInQuoted:
            if (c == '"') {
                field.push_back('"');
                state = State::InQuoted;
            } else if (c == ',') {
                endField();
                state = State::StartField;
            } else if (lineBreak) {
                endField();
                endRecord();
            } else {
                // Text after a closing quote joins the field, as lenient readers do.
                field.push_back(c);
                state = State::InField;
            }
            break;
        }
        // Counts each break once: a lone "\r" at once, a quoted "\r\n" when its "\n" is reached.
        if (c == '\n' || pair || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    if (state == State::InQuoted) {
        result.unterminatedQuote = true;
        result.unterminatedQuoteLine = quoteLine;
    }
    // StartRecord means the last record is already closed, so "a\n" gives one record, while "a,"
    // still gets its empty second field.
    if (state != State::StartRecord) {
        endField();
        endRecord();
    }
    return result;
}

} // namespace platform
