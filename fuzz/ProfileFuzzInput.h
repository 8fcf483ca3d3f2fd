#pragma once
// The layout of one input of the profile fuzzer, shared with its seed writer:
// byte 0 selects the operation (even: write a value, odd: remove the key),
// bytes 1-3 are the lengths of the section name, the key name and the value,
// then come those three, and the rest is the file content.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace kivo::fuzz {

struct ProfileFuzzInput {
    bool remove = false;
    QByteArray section;
    QByteArray key;
    QByteArray value;
    QByteArray content;

    static ProfileFuzzInput parse(const std::uint8_t *data, std::size_t size) {
        ProfileFuzzInput in;
        if (size < 4)
            return in;
        in.remove = data[0] & 1;
        std::size_t pos = 4;
        auto take = [&](std::size_t n) {
            n = n < size - pos ? n : size - pos;
            const QByteArray part(reinterpret_cast<const char *>(data + pos), qsizetype(n));
            pos += n;
            return part;
        };
        in.section = take(data[1]);
        in.key = take(data[2]);
        in.value = take(data[3]);
        in.content = take(size - pos);
        return in;
    }

    QByteArray serialise() const {
        QByteArray out;
        out.append(char(remove ? 1 : 0));
        out.append(char(section.size()));
        out.append(char(key.size()));
        out.append(char(value.size()));
        return out + section + key + value + content;
    }
};

} // namespace kivo::fuzz
