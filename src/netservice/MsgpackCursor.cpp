/*
 * Walks encoded msgpack without building values: a skip over one whole value, a pass that records
 * where the wanted entries of a top-level map lie, and tests that decode only the head of a
 * recorded value. Entries hold spans into the caller's bytes, so that buffer must outlive them. An
 * entry the pass did not meet keeps present false, which the two OrAbsent tests accept and the
 * other two refuse.
 */
#include "netservice/MsgpackCursor.h"

namespace netservice::msgpack {

bool Cursor::SkipValue() {
    uint64_t pending = 1;
    while (pending > 0) {
        --pending;
        Head head;
        if (!ReadHead(head)) {
            return false;
        }
        uint64_t elements = 0;
        if (head.type == Head::Type::String) {
            if (!Skip(head.value)) {
                return false;
            }
        } else if (head.type == Head::Type::Array) {
            elements = head.value;
        } else if (head.type == Head::Type::Map) {
            // The count comes from at most four bytes, so doubling it for keys and values cannot
            // overflow 64 bits.
            elements = head.value * 2;
        }
        // Every value still to come takes at least a byte: a larger count
        // is a lie, and refusing it here bounds the walk by the input.
        if (pending > Left() || elements > Left() - pending) {
            // An array head claiming 5 elements with 3 bytes left fails here, since 5 > 3. The
            // first test also keeps the subtraction in the second from wrapping below zero.
            return false;
        }
        pending += elements;
    }
    return true;
}

bool ReadMapEntries(std::span<const uint8_t> bytes, std::span<const std::string_view> names,
                    std::span<MapEntry> entries) {
    Cursor in(bytes);
    Head top;
    if (!in.ReadHead(top) || top.type != Head::Type::Map) {
        return false;
    }
    for (uint64_t i = 0; i < top.value; ++i) {
        const size_t start = in.Pos();
        Head key;
        if (!in.ReadHead(key) || key.type != Head::Type::String) {
            // Entries met before a failure stay filled, so the result must be checked before they
            // are used.
            return false;
        }
        const size_t keyStart = in.Pos();
        if (!in.Skip(key.value)) {
            return false;
        }
        const std::string_view name(reinterpret_cast<const char*>(bytes.data() + keyStart),
                                    static_cast<size_t>(key.value));
        const size_t valueStart = in.Pos();
        if (!in.SkipValue()) {
            return false;
        }
        for (size_t f = 0; f < names.size() && f < entries.size(); ++f) {
            if (names[f] == name) {
                entries[f] = {in.Since(start), in.Since(valueStart), true};
                break;
            }
        }
    }
    return true;
}

namespace {

bool HeadOf(const MapEntry& entry, Head& head) {
    Cursor in(entry.value);
    return in.ReadHead(head);
}

} // namespace

bool IntIn(const MapEntry& entry, int64_t min, int64_t max, int64_t& out) {
    Head head;
    if (!entry.present || !HeadOf(entry, head)) {
        return false;
    }
    if (head.type == Head::Type::Unsigned) {
        // The sign tests guard the casts: a negative max or min cast to unsigned would turn into a
        // huge bound. With min -5, an unsigned 3 skips the lower test and passes.
        if (max < 0 || head.value > static_cast<uint64_t>(max) ||
            (min > 0 && head.value < static_cast<uint64_t>(min))) {
            return false;
        }
        out = static_cast<int64_t>(head.value);
        return true;
    }
    if (head.type == Head::Type::Signed) {
        const auto value = static_cast<int64_t>(head.value);
        if (value < min || value > max) {
            return false;
        }
        out = value;
        return true;
    }
    return false;
}

bool IsStringOf(const MapEntry& entry, uint64_t minLength, uint64_t maxLength) {
    Head head;
    return entry.present && HeadOf(entry, head) && head.type == Head::Type::String &&
           head.value >= minLength && head.value <= maxLength;
}

bool IsArrayOrAbsent(const MapEntry& entry, uint64_t max) {
    Head head;
    return !entry.present ||
           (HeadOf(entry, head) && head.type == Head::Type::Array && head.value <= max);
}

bool IsBoolOrAbsent(const MapEntry& entry, bool& out) {
    Head head;
    if (!entry.present) {
        // out is left alone, so the caller's default stands for an absent flag.
        return true;
    }
    if (!HeadOf(entry, head) || head.type != Head::Type::Bool) {
        return false;
    }
    out = head.value != 0;
    return true;
}

} // namespace netservice::msgpack
