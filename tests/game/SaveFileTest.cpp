/*
 * Checks how a player's record is turned into a BinaryFormatter (NRBF) byte stream and back.
 * Records go through Encode and Decode and must come out equal, and encoded bytes are also read
 * with the general NRBF reader to check classes, members and shared texts. Streams that Encode
 * does not produce are put together record by record with Stream and Build, then given to Decode,
 * which must either return the expected record or refuse with a message. In such a stream the
 * order of calls is the order of bytes, so values have to follow their class in member order.
 */
#include "game/managers/PlayerSaveFile.h"

#include <gtest/gtest.h>

#include "support/SaveRecords.h"

#include <functional>
#include <set>

#include "engine/platform/Text.h"
#include "engine/platform/nrbf/Reader.h"
#include "engine/platform/nrbf/Writer.h"

namespace {

using namespace engine::nrbf;
using tarvel::Managers::PlayerSaveFile;

// The member types used by the handwritten classes below. The second field matters for
// BinaryType::Primitive alone and is None otherwise; the third is a class name, needed for the
// SystemClass members.
const MemberType STRING{BinaryType::String, PrimitiveType::None, {}, 0};
const MemberType OBJECT{BinaryType::Object, PrimitiveType::None, {}, 0};
const MemberType INT32{BinaryType::Primitive, PrimitiveType::Int32, {}, 0};
const MemberType BOOLEAN{BinaryType::Primitive, PrimitiveType::Boolean, {}, 0};

using testing_support::Record;

// Covers the edges of each field: a negative and the largest Int32 experience, a missing name
// against an empty one, repeated words, Cyrillic, and a character outside the basic plane that
// takes two UTF-16 units.
TEST(SaveFile, RecordsSurviveARoundTripExactly) {
    std::vector<std::u16string> many;
    // Mixes a Cyrillic word with ASCII ones: i = 0 gives "worda", i = 1 and 2 give the Cyrillic
    // word, i = 3 gives "wordd". Repeats are frequent, so shared texts are restored at scale too.
    for (int i = 0; i < 5000; ++i)
        many.push_back(i % 3 ? u"слово" : u"word" + std::u16string(1, char16_t(u'a' + i % 26)));
    const PlayerSave cases[] = {
        PlayerSave(),
        Record(137, u"Ada", {u"apple", u"river", u"apple"}, u"Knight", {{u"Knight", true}, {u"Mage", false}}),
        Record(-3, u"Игрок \U0001F600", {u"ёж", u"дом", u"ёж"}, u"Рыцарь", {{u"Рыцарь", true}}),
        Record(0, std::nullopt, {}, std::nullopt, {}),
        Record(2147483647, u"", many, u"", {{u"", true}}),
    };
    // The error is checked first because decoded.save is empty on failure and must not be
    // dereferenced then.
    for (const PlayerSave& save : cases) {
        PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(PlayerSaveFile::Encode(save));
        ASSERT_TRUE(decoded.save) << decoded.error;
        EXPECT_TRUE(*decoded.save == save) << "exp " << save.GetPlayerExp();
    }
}

// Looks at the stream through the general reader instead of Decode, so a mistake that Encode and
// Decode share would still show.
TEST(SaveFile, StreamHasTheShapeBinaryFormatterWrites) {
    const PlayerSave save = Record(12, u"Ada", {u"cat", u"dog", u"cat"}, u"Ada", {{u"Knight", true}});
    ReadResult read = Read(PlayerSaveFile::Encode(save));
    ASSERT_TRUE(read.graph) << read.error;
    const Graph& graph = *read.graph;

    // rootId names the object the header points to; Get gives null if that object is not of the
    // requested kind.
    const ClassObject* root = graph.Get<ClassObject>(graph.rootId);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->info->record, RecordType::ClassWithMembersAndTypes);
    EXPECT_EQ(root->info->name, "PlayerSave");
    EXPECT_EQ(graph.LibraryName(*root), "WordDuel, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Both names and order count here: the values in the stream carry no names and are matched to
    // members by position.
    EXPECT_EQ(root->info->memberNames,
              (std::vector<std::string>{"_playerExp", "_playerName", "CompletedWords",
                                        "_currentCharacterSelected", "characterUnlockShown"}));
    // The kinds stand in the order of the member names above. The two collections are SystemClass
    // because their classes belong to the core library and not to the game's own.
    const std::vector<BinaryType> kinds = {BinaryType::Primitive, BinaryType::String, BinaryType::SystemClass,
                                           BinaryType::String, BinaryType::SystemClass};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(root->info->memberTypes[i].binaryType, kinds[i]) << i;
    // A generic class name carries the assembly of each type argument, so this text appears once
    // in the list's name and twice in the dictionary's.
    const std::string core = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    EXPECT_EQ(root->info->memberTypes[2].className,
              "System.Collections.Generic.List`1[[System.String, " + core + "]]");
    EXPECT_EQ(root->info->memberTypes[4].className,
              "System.Collections.Generic.Dictionary`2[[System.String, " + core + "],[System.Boolean, " +
                  core + "]]");

    // Member gives the value stored in the field, and Get follows it to the object it refers to.
    const ClassObject* list = graph.Get<ClassObject>(*root->Member("CompletedWords"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->info->memberNames, (std::vector<std::string>{"_items", "_size", "_version"}));
    const ClassObject* dictionary = graph.Get<ClassObject>(*root->Member("characterUnlockShown"));
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->info->memberNames,
              (std::vector<std::string>{"Version", "Comparer", "HashSize", "KeyValuePairs"}));
    const ClassObject* comparer = graph.Get<ClassObject>(*dictionary->Member("Comparer"));
    ASSERT_NE(comparer, nullptr);
    // rfind with position 0 tests for a prefix. The rest of the name, with the assembly of the
    // type argument, is left open.
    EXPECT_EQ(
        comparer->info->name.rfind("System.Collections.Generic.GenericEqualityComparer`1[[System.String", 0),
        0u);

    // "Ada" and "cat" are each written once; the name and the selection share one object.
    std::size_t texts = 0;
    // The record has six texts besides the class data: Ada, cat, dog, cat, Ada and Knight. Four of
    // them are distinct, which gives the 4 expected below.
    for (const auto& [id, object] : graph.objects) texts += std::holds_alternative<StringObject>(object);
    EXPECT_EQ(texts, 4u);
    EXPECT_EQ(root->Member("_playerName")->objectId, root->Member("_currentCharacterSelected")->objectId);

    // A dictionary without entries has no pairs member at all, as .NET writes a new dictionary.
    ReadResult fresh = Read(PlayerSaveFile::Encode(PlayerSave()));
    ASSERT_TRUE(fresh.graph);
    // Follows the root's dictionary member in one step; the result stands for a dictionary that
    // exists but is empty, not for a null member.
    const ClassObject* empty = fresh.graph->Get<ClassObject>(
        *fresh.graph->Get<ClassObject>(fresh.graph->rootId)->Member("characterUnlockShown"));
    // Null here means the class has no such member, which differs from a member that holds a null
    // value.
    EXPECT_EQ(empty->Member("KeyValuePairs"), nullptr);
    EXPECT_EQ(empty->Member("HashSize")->AsInt32(), 0);
}

TEST(SaveFile, EachTextIsWrittenOnceWhereverItStands) {
    // Words in many repeats, ASCII, Cyrillic and beyond; the name, the selection and the marks
    // among them.
    PlayerSave save = Record(5, u"word7", {}, u"слово12", {{u"word3", true}, {u"Knight", false}});
    // Starts with the texts outside the word list. The loop adds the words, and since a set keeps
    // one of each, its size is the number of string objects the stream may hold.
    std::set<std::u16string> texts = {u"word7", u"слово12", u"word3", u"Knight"};
    for (int i = 0; i < 20000; ++i) {
        // The number and the choice of prefix together make the words meet the other fields: i = 7
        // gives "word7", the player's name, i = 12 gives the selected character's text, and i =
        // 14005 gives "word3", a key of the marks.
        const std::u16string number = engine::text::ToUtf16(std::to_string(i % 7001));
        save.CompletedWords.push_back((i % 3 == 0   ? u"слово"
                                       : i % 3 == 1 ? u"word"
                                                    : u"\U0001F600") +
                                      number);
        texts.insert(save.CompletedWords.back());
    }
    const std::string bytes = PlayerSaveFile::Encode(save);
    ReadResult read = Read(bytes);
    ASSERT_TRUE(read.graph) << read.error;
    std::size_t strings = 0;
    for (const auto& [id, object] : read.graph->objects)
        strings += std::holds_alternative<StringObject>(object);
    // More strings than this would mean a text was written twice; fewer would mean two different
    // texts were merged.
    EXPECT_EQ(strings, texts.size());
    PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(bytes);
    ASSERT_TRUE(decoded.save) << decoded.error;
    EXPECT_TRUE(*decoded.save == save) << "every reference names the text that stood there";
}

/// Writes a PlayerSave stream by hand, for the shapes our own writer never makes.
class Stream {
public:
    // Open to the tests, which mix direct writer calls with the helpers below. The helpers do not
    // check that ids are unique or that references are met; the caller has to see to that.
    Writer w;

    /// The root with the five members typed as .NET types them, values written by the caller.
    void Root(const char* name = "PlayerSave", std::int32_t library = 2) {
        // The header names object 1 as the root, so the class record below has to carry id 1 as
        // well.
        w.Header(1);
        // The library has to be declared under the same id the class uses. Its name differs from
        // the one Encode writes, and the accepted streams show that Decode does not insist on it.
        w.Library(library, "Some Other Build, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
        // The caller must write five values in just this order after Root(). The short names
        // "List" and "Dictionary" are not the full .NET names, and Decode accepts them as well.
        const MemberDefinition members[] = {
            {"_playerExp", INT32},
            {"_playerName", STRING},
            {"CompletedWords", {BinaryType::SystemClass, PrimitiveType::None, "List", 0}},
            {"_currentCharacterSelected", STRING},
            {"characterUnlockShown", {BinaryType::SystemClass, PrimitiveType::None, "Dictionary", 0}},
        };
        w.Class(1, name, members, library);
    }
    // Writes the list with a reference to its items, so the caller still has to write an array
    // under itemsId. size is free to disagree with that array, which the rejection cases make use
    // of.
    void List(std::int32_t id, std::int32_t itemsId, std::int32_t size) {
        const MemberDefinition members[] = {{"_items", OBJECT}, {"_size", INT32}, {"_version", INT32}};
        w.Class(id, "List", members, std::nullopt);
        w.Reference(itemsId);
        w.Int32(size);
        w.Int32(0);
    }
    // Without pairsId the class is declared with three members and no KeyValuePairs, the shape of
    // a new dictionary. With it, the caller has to write the pairs array under that id later.
    void Dictionary(std::int32_t id, std::optional<std::int32_t> pairsId) {
        std::vector<MemberDefinition> members = {
            {"Version", INT32}, {"Comparer", OBJECT}, {"HashSize", INT32}};
        // The member list and the value written at the end hang on the same condition; if just one
        // were written, the values after it would be read out of place.
        if (pairsId)
            members.push_back({"KeyValuePairs", OBJECT});
        w.Class(id, "Dictionary", members, std::nullopt);
        w.Int32(1);
        w.Null();
        w.Int32(3);
        if (pairsId)
            w.Reference(*pairsId);
    }
    // The first pair passes no metadata and declares its class. Later pairs pass that first pair's
    // id to reuse the declaration, and then hold nothing but their key and value.
    void Pair(std::int32_t id, std::optional<std::int32_t> metadata, const std::u16string& key,
              std::int32_t keyId, bool value) {
        const MemberDefinition members[] = {{"key", STRING}, {"value", BOOLEAN}};
        if (metadata)
            w.ClassWithId(id, *metadata);
        else
            w.Class(id, "KeyValuePair", members, std::nullopt);
        w.String(keyId, key);
        w.Boolean(value);
    }
    /// The usual stream: exp 7, name "Ada", words [items...], no selection, one mark.
    std::string Usual(std::function<void(Stream&)> items, std::int32_t size) {
        // Ids 1 to 9 are taken: 1 root, 2 library, 3 name, 4 list, 5 dictionary, 6 items, 7 pairs
        // array, 8 pair and 9 its key. The items callback must write the array with id 6 and use
        // other ids for its texts.
        Root();
        w.Int32(7);
        w.String(3, u"Ada");
        w.Reference(4);
        w.Null();
        w.Reference(5);
        List(4, 6, size);
        Dictionary(5, 7);
        // The array comes after the list that refers to it, so the reader has to resolve
        // references to objects it has not met yet.
        items(*this);
        w.ArraySingleObject(7, 1);
        Pair(8, std::nullopt, u"Knight", 9, true);
        w.MessageEnd();
        return w.Take();
    }
};

// For streams that do not fit Usual. The callback writes everything from the header to the end
// record, unless it leaves the start to Root().
std::string Build(const std::function<void(Stream&)>& write) {
    Stream stream;
    write(stream);
    return stream.w.Take();
}

// Each case says the same kind of thing in a form other than Encode's; a case passes if the
// decoded record equals the expected one, whatever the layout.
TEST(SaveFile, AcceptsAnyConformingShapeOfTheRecord) {
    struct Case {
        const char* what;
        std::string bytes;
        PlayerSave expected;
    };
    const PlayerSave usual = Record(7, u"Ada", {u"cat", u"dog"}, std::nullopt, {{u"Knight", true}});
    const Case cases[] = {
        {"spare capacity as runs of nulls, a string array",
         Stream().Usual(
             [](Stream& s) {
                 // 600 slots are two words and 598 nulls. The list's size is 2, so the nulls are
                 // spare room and must not turn into words.
                 s.w.ArraySingleString(6, 600);
                 s.w.String(10, u"cat");
                 s.w.String(11, u"dog");
                 s.w.Nulls(598);
             },
             2),
         usual},
        {"words as references to texts written anywhere, before and after",
         Stream().Usual(
             [](Stream& s) {
                 // The two slots are the reference to 20 and the text "dog", so the array is full
                 // after them. "cat" then follows as an object of its own, after the place that
                 // refers to it.
                 s.w.ArraySingleObject(6, 2);
                 s.w.Reference(20);
                 s.w.String(21, u"dog");
                 s.w.String(20, u"cat");
             },
             2),
         usual},
        {"members in another order, untyped records, primitives boxed", Build([](Stream& s) {
             s.w.Header(1);
             s.w.Library(5, "L");
             const std::string_view names[] = {"characterUnlockShown", "CompletedWords",
                                               "_currentCharacterSelected", "_playerName", "_playerExp"};
             // This record gives names but no types, so the Int32 values have to be written with
             // their own type tag. The values below follow this changed order of names, ending
             // with the experience of 44.
             s.w.ClassWithoutTypes(1, "PlayerSave", names, 5);
             s.w.Null();
             s.w.Reference(2);
             // The selected character's text gets id 3 here, and the single word in the list
             // refers back to it, so one object serves two fields.
             s.w.String(3, u"Mage");
             s.w.Null();
             s.w.PrimitiveTyped(PrimitiveType::Int32, 44);
             // The size comes before the items here, so the list's members have to be found by
             // name too, not by position.
             const std::string_view list[] = {"_size", "_items"};
             s.w.ClassWithoutTypes(2, "L", list, std::nullopt);
             s.w.PrimitiveTyped(PrimitiveType::Int32, 1);
             s.w.Reference(6);
             s.w.ArraySingleString(6, 1);
             s.w.Reference(3);
             s.w.MessageEnd();
         }),
         Record(44, std::nullopt, {u"Mage"}, u"Mage", {})},
        {"no pairs member and null collections", Build([](Stream& s) {
             s.Root();
             s.w.Int32(9);
             s.w.Null();
             s.w.Null();
             // A null where the word list should be reads as an empty list, not as an error.
             s.w.Null();
             s.w.Reference(4);
             s.Dictionary(4, std::nullopt);
             s.w.MessageEnd();
         }),
         Record(9, std::nullopt, {}, std::nullopt, {})},
        {"pairs sharing their class, in a BinaryArray", Build([](Stream& s) {
             s.Root();
             s.w.Int32(1);
             s.w.Null();
             s.w.Null();
             s.w.Null();
             s.w.Reference(4);
             s.Dictionary(4, 5);
             // One length for one dimension, three slots, and no lower bounds, since a plain
             // Single array has none.
             const std::int32_t length[] = {3};
             s.w.BinaryArray(5, BinaryArrayType::Single, length, {},
                             {BinaryType::SystemClass, PrimitiveType::None, "KeyValuePair", 0});
             // Negative object ids are valid. Pair -6 declares the class, and -8 and -10 name it
             // as their metadata.
             s.Pair(-6, std::nullopt, u"A", 7, true);
             s.Pair(-8, -6, u"B", 9, false);
             s.Pair(-10, -6, u"C", 11, true);
             s.w.MessageEnd();
         }),
         Record(1, std::nullopt, {}, std::nullopt, {{u"A", true}, {u"B", false}, {u"C", true}})},
    };
    for (const Case& c : cases) {
        PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(c.bytes);
        ASSERT_TRUE(decoded.save) << c.what << ": " << decoded.error;
        EXPECT_TRUE(*decoded.save == c.expected) << c.what;
    }
}

TEST(SaveFile, RejectsStreamsThatDoNotHoldAPlayerSave) {
    // Makes a usual stream whose list size is given apart from its items, so the two can
    // contradict each other. A null pointer among the items is written as a null slot.
    auto words = [](std::int32_t size, std::initializer_list<const char16_t*> items) {
        return Stream().Usual(
            [items](Stream& s) {
                // The array is as long as the items given. Usual runs this callback before it
                // returns, so the captured initializer_list is still alive here.
                s.w.ArraySingleObject(6, static_cast<std::int32_t>(items.size()));
                // Starts well past the ids that Usual has taken.
                std::int32_t id = 30;
                for (const char16_t* item : items)
                    if (item)
                        s.w.String(id++, item);
                    else
                        s.w.Null();
            },
            size);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"another object", Build([](Stream& s) {
             // A well-formed stream whose root, object 1, is a string and not a class.
             s.w.Header(1);
             s.w.String(1, u"just a text");
             s.w.MessageEnd();
         }),
         "the stream's root object is not a class instance"},
        {"another class", Build([](Stream& s) {
             // The members are those of a real record, so the class name is the one thing left to
             // refuse.
             s.Root("Inventory");
             s.w.Int32(1);
             s.w.Null();
             s.w.Null();
             s.w.Null();
             s.w.Null();
             s.w.MessageEnd();
         }),
         "the stream holds a Inventory, not a PlayerSave record"},
        {"a member missing", Build([](Stream& s) {
             s.w.Header(1);
             s.w.Library(2, "L");
             // The experience is present and valid, so the first member found missing is
             // _playerName.
             const MemberDefinition members[] = {{"_playerExp", INT32}};
             s.w.Class(1, "PlayerSave", members, 2);
             s.w.Int32(1);
             s.w.MessageEnd();
         }),
         "PlayerSave has no member _playerName"},
        {"exp of another type", Build([](Stream& s) {
             s.w.Header(1);
             s.w.Library(2, "L");
             // The value 5 would fit an Int32; the stream is refused for the declared type, not
             // for the number.
             const MemberDefinition members[] = {
                 {"_playerExp", {BinaryType::Primitive, PrimitiveType::Int64, {}, 0}}};
             s.w.Class(1, "PlayerSave", members, 2);
             s.w.Primitive(PrimitiveType::Int64, 5);
             s.w.MessageEnd();
         }),
         "_playerExp is not an Int32"},
        {"a name that is not a text", Build([](Stream& s) {
             s.Root();
             s.w.Int32(1);
             // The class declares a String here, but the value is a boxed Int32, so the declared
             // type alone cannot be relied on.
             s.w.PrimitiveTyped(PrimitiveType::Int32, 5);
             s.w.Null();
             s.w.Null();
             s.w.Null();
             s.w.MessageEnd();
         }),
         "_playerName is not a text"},
        {"size past the items", words(3, {u"cat", u"dog"}),
         "CompletedWords._size 3 is more than its 2 slots"},
        {"negative size", words(-1, {}), "CompletedWords has no valid _size"},
        {"a key twice", Build([](Stream& s) {
             s.Root();
             s.w.Int32(1);
             s.w.Null();
             s.w.Null();
             s.w.Null();
             s.w.Reference(4);
             s.Dictionary(4, 5);
             s.w.ArraySingleObject(5, 2);
             // Both pairs have the key "A" under different object ids, 7 and 9, so keys have to be
             // compared by text. The second stands at index 1, which is the 1 in the message.
             s.Pair(6, std::nullopt, u"A", 7, true);
             s.Pair(8, 6, u"A", 9, true);
             s.w.MessageEnd();
         }),
         "characterUnlockShown holds one key twice, at 1"},
        {"a null pair", Build([](Stream& s) {
             s.Root();
             s.w.Int32(1);
             s.w.Null();
             s.w.Null();
             s.w.Null();
             s.w.Reference(4);
             s.Dictionary(4, 5);
             s.w.ArraySingleObject(5, 1);
             // The slot exists and the array is complete, so the null itself is what gets refused.
             s.w.Null();
             s.w.MessageEnd();
         }),
         "characterUnlockShown holds a null pair"},
        {"a cut stream", PlayerSaveFile::Encode(PlayerSave()).substr(0, 300), "the stream ends inside"},
    };
    for (const Case& c : cases) {
        PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(c.bytes);
        EXPECT_FALSE(decoded.save) << c.what;
        // A case gives just a part of the message, so its wording around that part can change
        // without breaking the test.
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << c.what << ": " << decoded.error;
    }
}

TEST(SaveFile, OneLongTextReferredToManyTimesIsRefusedNotCopied) {
    // 64 KB of text referred to by 200,000 words would copy 25 GB of UTF-16.
    std::string bytes = Stream().Usual(
        [](Stream& s) {
            // The stream is only about 1 MB: 64 KB of text and 199,999 references of five bytes
            // each. Its own size therefore gives no hint of what decoding would cost.
            s.w.ArraySingleObject(6, 200000);
            s.w.String(20, std::u16string(65536, u'x'));
            // Starts at 1 because the text itself fills slot 0; the references fill the other
            // 199,999.
            for (int i = 1; i < 200000; ++i) s.w.Reference(20);
        },
        200000);
    PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(bytes);
    EXPECT_FALSE(decoded.save);
    EXPECT_EQ(decoded.error, "the record's texts are too long for its size");
}

TEST(SaveFile, NullWordsReadAsNoWordAndAreWrittenBackAsNulls) {
    // A .NET list may hold nulls among its words; such a record is readable there, so it is here.
    const std::string bytes = Stream().Usual(
        [](Stream& s) {
            // The eight slots are null, "cat", two nulls, "dog" and three nulls. With a size of 5
            // the first five are words and the last three are dropped.
            s.w.ArraySingleString(6, 8);
            s.w.Null();
            s.w.String(10, u"cat");
            s.w.Nulls(2);
            s.w.String(11, u"dog");
            s.w.Nulls(3);  // spare capacity past _size
        },
        5);
    PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(bytes);
    ASSERT_TRUE(decoded.save) << decoded.error;
    // Nulls appear to the game as empty words, and their indexes 0, 2 and 3 are kept beside the
    // list, so they can be told from words that really are empty.
    EXPECT_EQ(decoded.save->CompletedWords, (std::vector<std::u16string>{u"", u"cat", u"", u"", u"dog"}));
    EXPECT_EQ(decoded.save->StoredNullWords(), (std::vector<std::size_t>{0, 2, 3}));

    // Written back, the nulls stay nulls in their places, also after a word is added.
    PlayerSave save = *decoded.save;
    // Works on a copy of the decoded record, which has to carry the remembered null places along.
    // The new word lands at index 5.
    save.CompletedWords.push_back(u"sun");
    ReadResult read = Read(PlayerSaveFile::Encode(save));
    ASSERT_TRUE(read.graph) << read.error;
    const Graph& graph = *read.graph;
    const ClassObject* list =
        graph.Get<ClassObject>(*graph.Get<ClassObject>(graph.rootId)->Member("CompletedWords"));
    ASSERT_NE(list, nullptr);
    // The five words read and the one added make 6; the spare slots of the source are not counted.
    EXPECT_EQ(list->Member("_size")->AsInt32(), 6);
    const ArrayObject* items = graph.Get<ArrayObject>(*list->Member("_items"));
    ASSERT_NE(items, nullptr);
    const std::vector<std::optional<std::u16string>> expected = {std::nullopt, u"cat", std::nullopt,
                                                                 std::nullopt, u"dog", u"sun"};
    for (std::int32_t i = 0; i < 6; ++i) {
        // A null slot gives no StringObject, so it compares as nullopt. An empty text written by
        // mistake would compare as u"" and fail.
        const StringObject* word = graph.Get<StringObject>(items->At(i));
        EXPECT_EQ(word ? std::optional(word->text) : std::nullopt, expected[static_cast<std::size_t>(i)])
            << i;
    }

    // A place whose empty word the game has since replaced holds that word, not a null.
    save.CompletedWords.clear();
    // "one", "three" and "four" now stand at 0, 2 and 3, the places remembered as null. None of
    // them may be lost when the record is written.
    save.CompletedWords = {u"one", u"two", u"three", u"four"};
    PlayerSaveFile::Decoded again = PlayerSaveFile::Decode(PlayerSaveFile::Encode(save));
    ASSERT_TRUE(again.save) << again.error;
    EXPECT_EQ(again.save->CompletedWords, save.CompletedWords);
    EXPECT_TRUE(again.save->StoredNullWords().empty());
}

TEST(SaveFile, StreamsThatWouldTakeFarMoreMemoryThanTheirSizeAreRefused) {
    // The 4096 bytes left free make room for the records around the data, so these streams stay
    // within the file limit and have to be refused for another reason.
    constexpr std::size_t NEAR_THE_CAP = PlayerSaveFile::MAX_FILE_BYTES - 4096;
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // A byte each in the stream: a Byte, or a Decimal whose text is empty.
    auto primitives = [&](PrimitiveType type) {
        // Declares an array of NEAR_THE_CAP values and then appends the zero bytes by hand. The
        // end record, type byte 0x0b, is appended the same way because the writer has already
        // handed over its bytes.
        Writer w;
        w.Header(1);
        w.ArraySinglePrimitive(1, static_cast<std::int32_t>(NEAR_THE_CAP), type);
        std::string bytes = w.Take();
        bytes.append(NEAR_THE_CAP, '\0');
        return bytes + "\x0b";
    };
    auto nested = [](int depth) {
        Writer w;
        w.Header(1);
        // Each array has one slot and the next array fills it, so depth grows by one per turn. The
        // innermost slot gets the null.
        for (int i = 1; i <= depth; ++i) w.ArraySingleObject(i, 1);
        w.Null();
        w.MessageEnd();
        return w.Take();
    };
    // The depth of 900,000 would overflow the stack of a reader that recursed without a limit. The
    // depth of 5 is the first one past the limit of 4, and the stream after the loop shows that 4
    // is accepted.
    const Case cases[] = {
        {"decimals", primitives(PrimitiveType::Decimal),
         "the stream needs more memory than 16 bytes for each of its bytes"},
        {"bytes", primitives(PrimitiveType::Byte),
         "the stream needs more memory than 16 bytes for each of its bytes"},
        {"arrays nested 900,000 deep", nested(900000), "objects are nested more than 4 deep"},
        {"arrays nested 5 deep", nested(5), "objects are nested more than 4 deep"},
    };
    for (const Case& c : cases) {
        // Guards the test itself: a stream over the file limit could be refused for its size, and
        // the case would prove nothing.
        ASSERT_LE(c.bytes.size(), PlayerSaveFile::MAX_FILE_BYTES) << c.what;
        PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(c.bytes);
        EXPECT_FALSE(decoded.save) << c.what;
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << c.what << ": " << decoded.error;
    }

    // The deepest a record nests, everything written in place: record, dictionary, pairs, pair.
    const std::string deepest = Build([](Stream& s) {
        s.Root();
        s.w.Int32(1);
        s.w.Null();
        s.w.Null();
        s.w.Null();
        // The dictionary is spelled out here because Stream::Dictionary refers to its pairs by id.
        // Written in place, root, dictionary, array and pair reach a depth of exactly 4.
        const MemberDefinition members[] = {
            {"Version", INT32}, {"Comparer", OBJECT}, {"HashSize", INT32}, {"KeyValuePairs", OBJECT}};
        s.w.Class(4, "Dictionary", members, std::nullopt);
        s.w.Int32(1);
        s.w.Null();
        s.w.Int32(3);
        s.w.ArraySingleObject(5, 1);
        s.Pair(6, std::nullopt, u"Knight", 7, true);
        s.w.MessageEnd();
    });
    PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(deepest);
    ASSERT_TRUE(decoded.save) << decoded.error;
    EXPECT_TRUE(*decoded.save == Record(1, std::nullopt, {}, std::nullopt, {{u"Knight", true}}));
}

TEST(SaveFile, MessagesShowWhatTheStreamNamesAsAShortEscapedExcerpt) {
    // Holds a byte that is not valid UTF-8, a control character and 500 further letters, so the
    // message has to escape the first two and cut the rest.
    const std::string name = "Inv\xff\x01" + std::string(500, 'y');
    const std::string bytes = Build([&](Stream& s) {
        s.Root(name.c_str());
        s.w.Int32(1);
        s.w.Null();
        s.w.Null();
        s.w.Null();
        s.w.Null();
        s.w.MessageEnd();
    });
    PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(bytes);
    ASSERT_FALSE(decoded.save);
    EXPECT_EQ(decoded.error.rfind("the stream holds a Inv\\xFF\\u0001yyy", 0), 0u) << decoded.error;
    // The name alone is 505 bytes, so a message under 140 can hold only an excerpt of it.
    EXPECT_LT(decoded.error.size(), 140u) << decoded.error;
    EXPECT_TRUE(engine::text::ToUtf16Strict(decoded.error)) << "the message is valid UTF-8";
}

}  // namespace
