#include "server/PasswordHash.h"
#include "server/Sha256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Hex(const server::Digest& d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Sha256, MatchesPublishedVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'),
         "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(server::Sha256::Hash(Bytes(c.input))), c.digest) << c.input.size();
    }
    // RFC 4231 test case 2 and RFC 7914's PBKDF2-HMAC-SHA256 (first block).
    EXPECT_EQ(Hex(server::HmacSha256(Bytes("Jefe"), Bytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Hex(server::Pbkdf2Sha256(Bytes("passwd"), Bytes("salt"), 1)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
}

TEST(PasswordHash, VerifiesOnlyTheSamePasswordAndSaltsEachHash) {
    const auto hash = server::PasswordHash::Make("s3cret");
    EXPECT_TRUE(hash.Verify("s3cret"));
    const std::string wrongs[] = {"", "s3cre", "s3cret ", "S3cret", std::string("s3cret\0x", 8)};
    for (const std::string& wrong : wrongs) {
        EXPECT_FALSE(hash.Verify(wrong)) << wrong;
    }
    const std::array<uint8_t, 16> saltA{1};
    const std::array<uint8_t, 16> saltB{2};
    const auto a = server::PasswordHash::MakeWithSalt("pw", saltA);
    const auto b = server::PasswordHash::MakeWithSalt("pw", saltB);
    EXPECT_TRUE(a.Verify("pw"));
    EXPECT_TRUE(b.Verify("pw"));
    EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0) << "the same password hashes apart";
}

} // namespace
