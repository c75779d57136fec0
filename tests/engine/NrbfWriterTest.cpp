/*
 * Pins the bytes produced for each kind of record tried here and checks that written values come
 * back unchanged. Small records are compared with literal hex dumps, which needs no reader.
 * Primitive values instead go through a whole stream and back, so there the header, the class
 * record, its values in member order and the message end must follow one another. The direct
 * string form, which writes into a caller's buffer, is compared with an ordinary UTF-8 conversion.
 */
#include "engine/platform/nrbf/Writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/Text.h"
#include "engine/platform/nrbf/Reader.h"

namespace {

using namespace engine::nrbf;

// Renders bytes as lower-case pairs with a space between them. The loop variable is unsigned
// because a negative char would be widened with its sign and print as ffffffff instead of ff.
std::string Hex(std::string_view bytes) {
    std::string out;
    // Two digits, a space and the terminating zero.
    char part[4];
    for (unsigned char c : bytes) {
        std::snprintf(part, sizeof part, "%02x ", c);
        out += part;
    }
    // Drops the last space. The check is needed because pop_back on an empty string is undefined.
    if (!out.empty())
        out.pop_back();
    return out;
}

TEST(NrbfWriter, RecordsHaveThePublishedLayout) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*write)(Writer&);
        const char* hex;
    };
    // The null cases sit on the edges between forms: one null has its own record, 255 still fits a
    // one-byte count, and 256 needs the four-byte count 00 01 00 00. The string case shows that
    // the length counts UTF-8 bytes and not characters: one letter gives 02 d0 81.
    const Case cases[] = {
        {"header", [](Writer& w) { w.Header(1); }, "00 01 00 00 00 ff ff ff ff 01 00 00 00 00 00 00 00"},
        {"library", [](Writer& w) { w.Library(2, "A"); }, "0c 02 00 00 00 01 41"},
        {"string", [](Writer& w) { w.String(3, u"Ё"); }, "06 03 00 00 00 02 d0 81"},
        {"reference", [](Writer& w) { w.Reference(258); }, "09 02 01 00 00"},
        {"null", [](Writer& w) { w.Nulls(1); }, "0a"},
        {"nulls up to 255", [](Writer& w) { w.Nulls(255); }, "0d ff"},
        {"more nulls", [](Writer& w) { w.Nulls(256); }, "0e 00 01 00 00"},
        {"typed primitive", [](Writer& w) { w.PrimitiveTyped(PrimitiveType::Int16, 0xfffe); }, "08 07 fe ff"},
        {"string array", [](Writer& w) { w.ArraySingleString(4, 2); }, "11 04 00 00 00 02 00 00 00"},
        {"class with id", [](Writer& w) { w.ClassWithId(-5, 3); }, "01 fb ff ff ff 03 00 00 00"},
        {"class",
         [](Writer& w) {
             // The layout is column by column, not member by member: first the names, then the
             // type bytes 00 01 04, then the extra details. Int32 adds 08 and the class adds "T"
             // with library 2, while the string adds nothing. The class's own library id comes
             // last.
             const MemberDefinition members[] = {{"n", {BinaryType::Primitive, PrimitiveType::Int32, {}, 0}},
                                                 {"s", {BinaryType::String, PrimitiveType::None, {}, 0}},
                                                 {"c", {BinaryType::Class, PrimitiveType::None, "T", 2}}};
             w.Class(1, "P", members, 2);
         },
         "05 01 00 00 00 01 50 03 00 00 00 01 6e 01 73 01 63 00 01 04 08 01 54 02 00 00 00 02 00 00 00"},
        {"offset array",
         [](Writer& w) {
             // The dump reads as shape 05, rank 2, lengths 2 and 3, then bounds 1 and -1, and the
             // element type 00 02 at the end. The values would follow the record and are not part
             // of it.
             const std::int32_t lengths[] = {2, 3};
             const std::int32_t bounds[] = {1, -1};
             w.BinaryArray(6, BinaryArrayType::RectangularOffset, lengths, bounds,
                           {BinaryType::Primitive, PrimitiveType::Byte, {}, 0});
         },
         "07 06 00 00 00 05 02 00 00 00 02 00 00 00 03 00 00 00 01 00 00 00 ff ff ff ff 00 02"},
        {"message end", [](Writer& w) { w.MessageEnd(); }, "0b"},
    };
    for (const Case& c : cases) {
        // A fresh writer for each case, so that its bytes hold this one record and nothing from
        // the case before.
        Writer writer;
        c.write(writer);
        EXPECT_EQ(Hex(writer.Bytes()), c.hex) << c.what;
    }
}

TEST(NrbfWriter, LengthPrefixesUseSevenBitGroups) {
    // Lengths on both sides of each edge: 7 bits hold up to 127, 14 bits up to 16383, and 2097152
    // is the first to need four bytes. For 128 the low seven bits are 0, sent as 80 with the
    // continuation bit, and the rest is 01.
    const std::pair<std::size_t, const char*> cases[] = {{0, "00"},           {127, "7f"},
                                                         {128, "80 01"},      {16383, "ff 7f"},
                                                         {16384, "80 80 01"}, {2097152, "80 80 80 01"}};
    for (auto [length, prefix] : cases) {
        Writer writer;
        // The letter takes one UTF-8 byte, so the number of units equals the byte length under
        // test.
        writer.String(1, std::u16string(length, u'a'));
        const std::string& bytes = writer.Bytes();
        // Each byte takes three characters of the dump except the last, which has no space: "80
        // 01" has 5 characters, and (5 + 1) / 3 = 2 bytes.
        const std::size_t prefixLength = (std::strlen(prefix) + 1) / 3;
        // The prefix starts after the type byte and the four-byte id.
        EXPECT_EQ(Hex(bytes.substr(5, prefixLength)), prefix) << length;
        EXPECT_EQ(bytes.size(), 5 + prefixLength + length);
    }
}

TEST(NrbfWriter, EveryPrimitiveTypeReadsBackWithItsBits) {
    // Bits are compared as 64-bit numbers, so narrow signed values must come back sign-extended:
    // the SByte -3 is written as one byte, fd, and read as fffffffffffffffd. A Single keeps its
    // pattern in the low 32 bits with zeros above. A Char is a whole code point, even one beyond
    // 16 bits.
    const std::pair<PrimitiveType, std::uint64_t> cases[] = {
        {PrimitiveType::Boolean, 1},
        {PrimitiveType::Byte, 0xfe},
        {PrimitiveType::SByte, static_cast<std::uint64_t>(-3)},
        {PrimitiveType::Char, U'Ж'},
        {PrimitiveType::Char, U'\U0001F600'},
        {PrimitiveType::Int16, static_cast<std::uint64_t>(-30000)},
        {PrimitiveType::UInt16, 60000},
        {PrimitiveType::Int32, static_cast<std::uint64_t>(-2147483647 - 1)},
        {PrimitiveType::UInt32, 4000000000u},
        {PrimitiveType::Int64, static_cast<std::uint64_t>(-1234567890123LL)},
        {PrimitiveType::UInt64, 0xfedcba9876543210ULL},
        {PrimitiveType::Single, std::bit_cast<std::uint32_t>(1.5f)},
        {PrimitiveType::Double, std::bit_cast<std::uint64_t>(-2.25)},
        {PrimitiveType::TimeSpan, 864000000000ULL},
        {PrimitiveType::DateTime, 0x48d1c1d4b8f9c000ULL},
    };
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::size(cases); ++i) names.push_back("m" + std::to_string(i));
    std::vector<MemberDefinition> members;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        members.push_back({names[i], {BinaryType::Primitive, cases[i].first, {}, 0}});
    // Declared as Object, so its value has to carry its own type, unlike the bare values before
    // it.
    members.push_back({"boxed", {BinaryType::Object, PrimitiveType::None, {}, 0}});
    members.push_back({"money", {BinaryType::Primitive, PrimitiveType::Decimal, {}, 0}});

    Writer writer;
    writer.Header(1);
    writer.Class(1, "AllPrimitives", members, std::nullopt);
    // The values carry no names or types, so they must follow the order in which the members were
    // declared.
    for (auto [type, bits] : cases) writer.Primitive(type, bits);
    writer.PrimitiveTyped(PrimitiveType::Int32, 77);
    writer.Decimal("-12.50");
    writer.MessageEnd();

    ReadResult read = Read(writer.Bytes());
    ASSERT_TRUE(read.graph) << read.error;
    const ClassObject* object = read.graph->Get<ClassObject>(1);
    ASSERT_NE(object, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Value* value = object->Member(names[i]);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->primitive, cases[i].first) << names[i];
        EXPECT_EQ(value->bits, cases[i].second) << names[i] << " of type " << Name(cases[i].first);
    }
    EXPECT_EQ(object->Member("boxed")->AsInt32(), 77);
    const Value* money = object->Member("money");
    // A decimal does not sit in the value itself: bits is its index in the graph's list of
    // decimals. The text keeps its trailing zero.
    EXPECT_EQ(read.graph->decimals.at(money->bits), "-12.50");
}

}  // namespace

// The fast forms of a text record (four units at a time, one or two bytes a unit) against a plain
// conversion, over every mix of one-, two- and three-byte units up to a group of four and a
// tail, and long texts that take the general form.
TEST(NrbfWriter, TextRecordsHoldTheTextAsUtf8) {
    // These long texts stay under 128 bytes of UTF-8; the longest, 3 + 40 two-byte letters, takes
    // 86.
    std::vector<std::u16string> texts = {std::u16string(42, u'я'), std::u16string(43, u'a'), u"a\U0001F600b",
                                         u"сло" + std::u16string(40, u'в')};
    // ASCII, two-byte units with every bit set, the lowest bit only and the highest only (as in
    // Cyrillic), and a three-byte unit.
    const char16_t units[] = {u'z', u'\u07ff', u'\u0080', u'\u0400', u'€'};
    // Seven units make one group of four and the longest possible tail of three. All lengths
    // together give 97656 mixes.
    for (std::size_t length = 0; length <= 7; ++length) {
        std::size_t mixes = 1;
        for (std::size_t i = 0; i < length; ++i) mixes *= 5;
        for (std::size_t mix = 0; mix < mixes; ++mix) {
            std::u16string text;
            // Reads mix as a number in base 5, lowest digit first. For length 2, mix 7 picks
            // units[2] and then units[1].
            for (std::size_t rest = mix, i = 0; i < length; ++i, rest /= 5) text += units[rest % 5];
            texts.push_back(text);
        }
    }
    for (const std::u16string& text : texts) {
        const std::string utf8 = engine::text::ToUtf8(text);
        // StringRecord writes through a bare pointer, so the buffer must have room for the worst
        // case beforehand. The returned end pointer then tells how much of it to keep.
        std::string record(direct::MaxStringRecordBytes(text.size()), '\0');
        record.resize(static_cast<std::size_t>(direct::StringRecord(record.data(), 7, text) - record.data()));
        ASSERT_LT(utf8.size(), 128u);  // a one-byte length prefix
        // Six bytes stand before the text: type, four of id, one of length. This stops the test on
        // a mismatch, because the checks below index into the record on that assumption.
        ASSERT_EQ(record.size(), 6 + utf8.size()) << utf8;
        EXPECT_EQ(Hex(record.substr(0, 5)), "06 07 00 00 00") << utf8;
        EXPECT_EQ(static_cast<unsigned char>(record[5]), utf8.size()) << utf8;
        EXPECT_EQ(record.substr(6), utf8) << utf8;
    }
}
