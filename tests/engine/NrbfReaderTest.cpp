/*
 * Builds serialized object streams and checks what Read makes of them: a graph when the stream is
 * well formed, otherwise an error text. Well-formed streams come from Writer, whose calls go in
 * stream order: the header, a library before the class that names it, each object's values
 * straight after its record, and the message end last. Malformed ones are put together byte by
 * byte from small helpers. A graph is then searched by object id, and a value that refers to an
 * object is followed through the graph that holds it.
 */
#include "engine/platform/nrbf/Reader.h"

#include <gtest/gtest.h>

#include "engine/platform/nrbf/Writer.h"

namespace {

using namespace engine::nrbf;

// An Object or String member is followed by a whole record, while an Int32 member is followed by
// its bare four bytes, so the declared type decides which Writer call must supply the value.
const MemberType OBJECT{BinaryType::Object, PrimitiveType::None, {}, 0};
const MemberType STRING{BinaryType::String, PrimitiveType::None, {}, 0};
const MemberType INT32{BinaryType::Primitive, PrimitiveType::Int32, {}, 0};

// Lowest byte first: 1000 gives e8 03 00 00. The cast to unsigned makes a negative value shift as
// its bit pattern, so -1 gives four ff bytes.
std::string Le32(std::int32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
    return out;
}

// Takes ints so that bytes such as 0xff can be listed without a narrowing error, and appends one
// at a time so that zero bytes are kept.
std::string Raw(std::initializer_list<int> bytes) {
    std::string out;
    for (int byte : bytes) out += static_cast<char>(byte);
    return out;
}

/// A short length-prefixed string.
std::string Text(std::string_view text) {
    // One prefix byte is enough only up to 127 bytes of text; from 128 on, the format spreads the
    // length over several bytes of seven bits each.
    return static_cast<char>(text.size()) + std::string(text);
}

// Always 17 bytes, a record type and four 32-bit numbers, so the first record after it stands at
// byte 17. The offsets expected in the malformed cases count from there.
std::string Header(std::int32_t root = 1) {
    Writer writer;
    writer.Header(root);
    return writer.Take();
}

// Uses EXPECT because ASSERT cannot return from a function that yields a value. After a failure
// the caller gets an empty graph, so tests check a looked-up pointer before using it.
Graph ReadOrFail(std::string_view bytes) {
    ReadResult read = Read(bytes);
    EXPECT_TRUE(read.graph) << read.error;
    return read.graph ? std::move(*read.graph) : Graph{};
}

// A value that leads to no string gives a marker text, so the comparison fails with something
// readable instead of dereferencing null.
std::u16string TextOf(const Graph& graph, const Value& value) {
    const StringObject* text = graph.Get<StringObject>(value);
    return text ? text->text : u"<not a string>";
}

TEST(NrbfReader, ResolvesReferencesWhateverTheirOrder) {
    Writer w;
    w.Header(1);
    w.Library(2, "Any Library, Version=9.9.9.9");
    const MemberDefinition members[] = {
        {"later", OBJECT}, {"inline", STRING}, {"again", STRING}, {"count", INT32}};
    // The values that follow must match the members in number and order; the final 2 is the id of
    // the library declared above.
    w.Class(1, "Root", members, 2);
    w.Reference(10);      // an object written after the root
    w.String(3, u"шар");  // a string inline...
    w.Reference(3);       // ...and referred to after
    w.Int32(-7);
    // This record carries names but no member types, so each value has to bring its own: the
    // boolean is written with its type code, unlike the bare Int32 above.
    w.ClassWithoutTypes(10, "Box", std::vector<std::string_view>{"value", "back"}, 2);
    w.PrimitiveTyped(PrimitiveType::Boolean, 1);
    w.Reference(1);  // a cycle back to the root
    w.MessageEnd();

    Graph graph = ReadOrFail(w.Bytes());
    const ClassObject* root = graph.Get<ClassObject>(graph.rootId);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->info->name, "Root");
    EXPECT_EQ(graph.LibraryName(*root), "Any Library, Version=9.9.9.9");
    EXPECT_EQ(TextOf(graph, *root->Member("inline")), u"шар");
    EXPECT_EQ(TextOf(graph, *root->Member("again")), u"шар");
    EXPECT_EQ(root->Member("count")->AsInt32(), -7);
    const ClassObject* box = graph.Get<ClassObject>(*root->Member("later"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Member("value")->AsBoolean(), true);
    // Comparing pointers shows that the cycle ends at the very same root object, not at a copy.
    EXPECT_EQ(graph.Get<ClassObject>(*box->Member("back")), root);
    EXPECT_EQ(root->Member("missing"), nullptr);
}

TEST(NrbfReader, ReadsEveryArrayKindAndClassesSharingMetadata) {
    Writer w;
    w.Header(1);
    // Six slots, filled in stream order by the records below; the run of two nulls takes slots 1
    // and 2 at once.
    w.ArraySingleObject(1, 6);
    w.ArraySinglePrimitive(2, 3, PrimitiveType::Int32);  // element 0: a primitive array inline
    w.Int32(1);
    w.Int32(-2);
    w.Int32(3);
    w.Nulls(2);
    const MemberDefinition pair[] = {{"key", STRING}, {"n", INT32}};
    w.Class(3, "Pair", pair, std::nullopt);  // element 3
    w.String(4, u"a");
    w.Int32(10);
    // Only the new id and the id of an earlier object are written here, so object 3 must already
    // have been read for its member names and types to be known.
    w.ClassWithId(5, 3);  // element 4, shaped like object 3
    w.String(6, u"b");
    w.Int32(20);
    const std::int32_t lengths[] = {2, 3};
    const std::int32_t bounds[] = {1, 5};
    // Two rows of three make six elements, with indices from 1 to 2 and from 5 to 7.
    w.BinaryArray(7, BinaryArrayType::RectangularOffset, lengths, bounds,  // element 5
                  {BinaryType::Primitive, PrimitiveType::Int16, {}, 0});
    for (int i = 0; i < 6; ++i) w.Primitive(PrimitiveType::Int16, static_cast<std::uint64_t>(i * 11));
    w.MessageEnd();

    Graph graph = ReadOrFail(w.Bytes());
    const ArrayObject* outer = graph.Get<ArrayObject>(1);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->length, 6);
    EXPECT_TRUE(outer->At(1).IsNull());
    EXPECT_TRUE(outer->At(2).IsNull());

    const ArrayObject* numbers = graph.Get<ArrayObject>(outer->At(0));
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->At(1).AsInt32(), -2);
    EXPECT_EQ(numbers->At(2).AsInt32(), 3);

    const ClassObject* first = graph.Get<ClassObject>(outer->At(3));
    const ClassObject* second = graph.Get<ClassObject>(outer->At(4));
    ASSERT_TRUE(first && second);
    // The same pointer, so both objects share one description of their class.
    EXPECT_EQ(first->info, second->info);
    EXPECT_EQ(TextOf(graph, *second->Member("key")), u"b");
    EXPECT_EQ(second->Member("n")->AsInt32(), 20);

    const ArrayObject* grid = graph.Get<ArrayObject>(outer->At(5));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->length, 6);
    EXPECT_EQ(grid->Rank(), 2u);
    EXPECT_EQ(grid->layout->lengths, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(grid->layout->lowerBounds, (std::vector<std::int32_t>{1, 5}));
    EXPECT_EQ(grid->Element().primitive, PrimitiveType::Int16);
    // At takes a flat position from zero, whatever the lower bounds: the last of the six is 5 × 11
    // = 55.
    EXPECT_EQ(grid->At(5).bits, 55u);
}

TEST(NrbfReader, RunsOfNullsCostNoMemoryAndNestingNoStack) {
    // Two billion null slots: stored as nothing.
    Writer w;
    w.Header(1);
    w.ArraySingleString(1, 2147483647);
    // Fills slots 0 to 2147483645, leaving just the last one, 2147483646, for the string.
    w.Nulls(2147483646);
    w.String(2, u"last");
    w.MessageEnd();
    Graph graph = ReadOrFail(w.Bytes());
    const ArrayObject* sparse = graph.Get<ArrayObject>(1);
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(sparse->entries.size(), 1u);
    EXPECT_EQ(TextOf(graph, sparse->At(2147483646)), u"last");
    EXPECT_TRUE(sparse->At(5).IsNull());

    // Arrays nested a hundred thousand deep, each holding the next inline, when the limits allow
    // that much (each open array costs the reader about 20 bytes per byte of its record).
    constexpr int DEPTH = 100000;
    Writer deep;
    deep.Header(1);
    // No array is closed before the next opens, so all of them wait for the single null that fills
    // the innermost.
    for (int i = 1; i <= DEPTH; ++i) deep.ArraySingleObject(i, 1);
    deep.Null();
    deep.MessageEnd();
    ReadResult deepRead = Read(deep.Bytes(), {DEPTH, 32});
    ASSERT_TRUE(deepRead.graph) << deepRead.error;
    const Graph& nested = *deepRead.graph;
    EXPECT_EQ(nested.objects.size(), static_cast<std::size_t>(DEPTH));
    // Checks the deep end, where the last array but one must hold the last.
    EXPECT_EQ(nested.Get<ArrayObject>(nested.Get<ArrayObject>(DEPTH - 1)->At(0)),
              nested.Get<ArrayObject>(DEPTH));
}

TEST(NrbfReader, FindsObjectsByAnyIdAndRefusesAnIdTwiceWhereverItLies) {
    // Ids in order, leaps, negative and far ones; then a far id again once the objects before it
    // have made it near.
    const std::int32_t ids[] = {1, 3, 2, 200, -5, 2147483647, 7};
    Writer w;
    w.Header(1);
    w.ArraySingleString(1, 150);
    // The first id belongs to the array itself, so the strings start at the second. Each has its
    // own number of x's, so an id that found the wrong string would show.
    for (std::size_t i = 1; i < std::size(ids); ++i) w.String(ids[i], u"t" + std::u16string(i, u'x'));
    for (std::int32_t id = 10; id < 150; ++id) w.String(id, u"filler");
    // Six strings and 140 fillers take 146 slots; the nulls fill the other four, as the array must
    // be full before the message may end.
    w.Nulls(150 - 146);
    w.MessageEnd();
    Graph graph = ReadOrFail(w.Bytes());
    for (std::size_t i = 1; i < std::size(ids); ++i)
        EXPECT_EQ(TextOf(graph, Value::Reference(ids[i])), u"t" + std::u16string(i, u'x')) << ids[i];
    EXPECT_EQ(graph.Find(4), nullptr);
    EXPECT_EQ(graph.Find(-6), nullptr);

    Writer twice;
    twice.Header(1);
    twice.ArraySingleString(1, 150);
    twice.String(200, u"far at first");
    // 148 fillers and the two strings numbered 200 make exactly 150, so the repeated id is the
    // stream's only fault.
    for (std::int32_t id = 10; id < 158; ++id) twice.String(id, u"filler");
    twice.String(200, u"near by now");
    twice.MessageEnd();
    ReadResult read = Read(twice.Bytes());
    EXPECT_FALSE(read.graph);
    EXPECT_NE(read.error.find("object id 200 is used twice"), std::string::npos) << read.error;
}

TEST(NrbfReader, IgnoresBytesAfterTheMessageEnd) {
    Writer w;
    w.Header(1);
    w.String(1, u"x");
    w.MessageEnd();
    Graph graph = ReadOrFail(w.Bytes() + "trailing junk");
    EXPECT_EQ(TextOf(graph, Value::Reference(1)), u"x");
}

TEST(NrbfReader, RejectsMalformedStreamsWithTheFaultAndItsOffset) {
    // A class "C" with one Object member "m", whose value follows.
    const std::string classC = Raw({0x04}) + Le32(1) + Text("C") + Le32(1) + Text("m") + Raw({0x02});
    // The error is a part of the expected message, with the offset included where the case pins
    // it. Offsets name the start of what is at fault: in the overlong string, 17 header bytes, a
    // record type and a four-byte id put the length prefix at 22. A dangling reference is reported
    // at its own record, byte 26, although it can be judged only once the whole stream has been
    // read, since references may point forward.
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // Sizes are chosen to catch careless arithmetic. 65536 × 65536 is 2^32, which would wrap to 0
    // in 32 bits, and the length ff ff ff ff 0f decodes to 2^32 - 1. Counts are held against the
    // bytes left: 1000 Int32 need 4000 where 4 remain. In the invalid UTF-8, c3 opens a two-byte
    // sequence that 28 cannot continue.
    const Case cases[] = {
        {"empty", "", "at byte 0: the stream is empty"},
        {"not a stream", "PK", "at byte 0: not a .NET binary serialization stream"},
        {"cut header", Raw({0x00, 0x01, 0x00}), "the stream ends inside the header"},
        {"version", Raw({0x00}) + Le32(1) + Le32(-1) + Le32(2) + Le32(0), "format version 2.0 is not 1.0"},
        {"no message end", Header() + Raw({0x06}) + Le32(1) + Text("a"),
         "at byte 24: the stream ends inside a record"},
        {"string longer than the stream", Header() + Raw({0x06}) + Le32(1) + Raw({0x10}) + "abc",
         "at byte 22: the stream ends inside a string (length 16, 3 bytes left)"},
        {"length over 31 bits", Header() + Raw({0x06}) + Le32(1) + Raw({0xff, 0xff, 0xff, 0xff, 0x0f}),
         "does not fit 31 bits"},
        {"invalid UTF-8", Header() + Raw({0x06}) + Le32(1) + Raw({0x02, 0xc3, 0x28, 0x0b}),
         "a string is not valid UTF-8"},
        {"member count", Header() + Raw({0x04}) + Le32(1) + Text("C") + Le32(1000),
         "at byte 24: the member count 1000 claims more than the 0 bytes left"},
        {"negative length", Header() + Raw({0x10}) + Le32(1) + Le32(-1), "an array length is negative (-1)"},
        {"primitive array", Header() + Raw({0x0f}) + Le32(1) + Le32(1000) + Raw({0x08}) + Le32(5),
         "an array of 1000 Int32 claims more than the 4 bytes left"},
        {"not a value type", Header() + Raw({0x0f}) + Le32(1) + Le32(1) + Raw({0x12}),
         "primitive type code 18"},
        {"undefined record", Header() + Raw({0x63}),
         "at byte 17: unexpected record of undefined type 99 outside any object"},
        {"method call", Header() + Raw({0x15}), "unexpected MethodCall record outside any object"},
        {"value outside an object", Header() + Raw({0x0a}),
         "unexpected ObjectNull record outside any object"},
        {"end inside an array", Header() + Raw({0x10}) + Le32(1) + Le32(1) + Raw({0x0b}),
         "unexpected MessageEnd record where a value belongs"},
        {"dangling reference",
         Header() + Raw({0x10}) + Le32(1) + Le32(1) + Raw({0x09}) + Le32(7) + Raw({0x0b}),
         "at byte 26: reference to object 7, which the stream never defines"},
        {"missing root", Header(5) + Raw({0x06}) + Le32(1) + Text("a") + Raw({0x0b}),
         "the root object 5 is not in the stream"},
        {"id used twice", Header() + Raw({0x06}) + Le32(1) + Raw({0x00, 0x06}) + Le32(1) + Raw({0x00}),
         "at byte 23: object id 1 is used twice"},
        {"nulls in a member", Header() + classC + Raw({0x0d, 0x02, 0x0b}),
         "a run of nulls stands outside an array"},
        {"nulls past the end", Header() + Raw({0x10}) + Le32(1) + Le32(2) + Raw({0x0d, 0x03, 0x0b}),
         "a run of 3 nulls does not fit the 2 slots left in the array"},
        {"empty run of nulls", Header() + Raw({0x10}) + Le32(1) + Le32(2) + Raw({0x0e}) + Le32(0),
         "a run of 0 nulls"},
        {"undeclared library", Header() + Raw({0x03}) + Le32(1) + Text("C") + Le32(0) + Le32(9),
         "class 'C' belongs to library 9, which has not been declared"},
        {"library twice", Header() + Raw({0x0c}) + Le32(2) + Text("A") + Raw({0x0c}) + Le32(2) + Text("B"),
         "library 2 is declared twice"},
        {"unknown class metadata", Header() + Raw({0x01}) + Le32(2) + Le32(7),
         "reuses the class of object 7"},
        {"member named twice", Header() + Raw({0x02}) + Le32(1) + Text("C") + Le32(2) + Text("a") + Text("a"),
         "class 'C' names the member 'a' twice"},
        {"binary type code", Header() + Raw({0x04}) + Le32(1) + Text("C") + Le32(1) + Text("m") + Raw({0x09}),
         "binary type code 9 is not defined"},
        {"rank", Header() + Raw({0x07}) + Le32(1) + Raw({0x00}) + Le32(0),
         "an array rank of 0 is out of range"},
        {"too many elements",
         Header() + Raw({0x07}) + Le32(1) + Raw({0x02}) + Le32(2) + Le32(65536) + Le32(65536),
         "the array has more than 2147483647 elements"},
        {"array shape", Header() + Raw({0x07}) + Le32(1) + Raw({0x06}), "array shape 6 is not defined"},
        {"bad char", Header() + Raw({0x0f}) + Le32(1) + Le32(1) + Raw({0x03, 0xff}),
         "a char is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        ReadResult read = Read(c.bytes);
        EXPECT_FALSE(read.graph) << c.what;
        // The message is printed on a mismatch, so a stream refused for a different reason shows
        // which one.
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
    }
}

}  // namespace
