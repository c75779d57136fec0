#include "game/managers/PlayerSaveFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <unordered_set>

#include "engine/core/Excerpt.h"
#include "engine/platform/nrbf/Reader.h"
#include "engine/platform/nrbf/Writer.h"

namespace tarvel::Managers {
namespace {

// Units are read four at a time as one number, the first unit lowest.
static_assert(std::endian::native == std::endian::little);

using engine::nrbf::ArrayObject;
using engine::nrbf::BinaryType;
using engine::nrbf::ClassObject;
using engine::nrbf::Graph;
using engine::nrbf::MemberDefinition;
using engine::nrbf::MemberType;
using engine::nrbf::PrimitiveType;
using engine::nrbf::StringObject;
using engine::nrbf::Value;

#define CORE_LIBRARY "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
constexpr const char* LIST_TYPE = "System.Collections.Generic.List`1[[System.String, " CORE_LIBRARY "]]";
constexpr const char* DICTIONARY_TYPE =
    "System.Collections.Generic.Dictionary`2[[System.String, " CORE_LIBRARY "],[System.Boolean, " CORE_LIBRARY
    "]]";
constexpr const char* COMPARER_TYPE =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " CORE_LIBRARY "]]";
constexpr const char* PAIR_TYPE = "System.Collections.Generic.KeyValuePair`2[[System.String, " CORE_LIBRARY
                                  "],[System.Boolean, " CORE_LIBRARY "]]";
constexpr const char* PAIR_ARRAY_TYPE =
    "System.Collections.Generic.KeyValuePair`2[[System.String, " CORE_LIBRARY
    "],[System.Boolean, " CORE_LIBRARY "]][]";
#undef CORE_LIBRARY

constexpr std::int32_t ROOT_ID = 1;
constexpr std::int32_t LIBRARY_ID = 2;

MemberType Primitive(PrimitiveType type) {
    return {BinaryType::Primitive, type, {}, 0};
}
MemberType Of(BinaryType type) {
    return {type, PrimitiveType::None, {}, 0};
}
MemberType SystemClass(const char* name) {
    return {BinaryType::SystemClass, PrimitiveType::None, name, 0};
}

/// The dictionary's hash table size: .NET sizes its tables by primes, so write the least prime
/// that holds every entry.
std::int32_t HashSize(std::size_t count) {
    auto isPrime = [](std::size_t n) {
        for (std::size_t d = 2; d * d <= n; ++d)
            if (n % d == 0)
                return false;
        return true;
    };
    std::size_t size = count < 3 ? 3 : count;
    while (!isPrime(size)) ++size;
    return static_cast<std::int32_t>(size);
}

/// Memory taken ahead of time and written through a pointer, never zero-filled first.
class Buffer {
public:
    /// Makes room for `more` bytes past the end and returns where they go; pointers into the buffer
    /// from before lapse.
    char* Room(std::size_t more) {
        if (_capacity - _size < more) {
            const std::size_t capacity = std::max(_size + more, 2 * _capacity);
            std::unique_ptr<char[]> bigger(new char[capacity]);  // not zero-filled, unlike make_unique
            std::copy_n(_data.get(), _size, bigger.get());
            _data = std::move(bigger);
            _capacity = capacity;
        }
        return _data.get() + _size;
    }
    /// The bytes up to `end`, in the last room made, are written.
    void Written(const char* end) { _size = static_cast<std::size_t>(end - _data.get()); }
    void Append(std::string_view bytes) {
        char* at = Room(bytes.size());
        std::copy_n(bytes.data(), bytes.size(), at);
        Written(at + bytes.size());
    }
    std::string_view View() const { return {_data.get(), _size}; }
    /// Empty again, keeping the memory.
    void Clear() { _size = 0; }

private:
    std::unique_ptr<char[]> _data;
    std::size_t _size = 0;
    std::size_t _capacity = 0;
};

/// The texts written so far and their object ids, so that each text is written once: open
/// addressing on a hash of the text. A slot of four bytes holds 8 bits of the hash and the text's
/// place among the texts taken, which gives the text and its id: a small table, cleared for each
/// record, stays in the cache better than a larger one that need not be.
class TextIds {
public:
    /// Empty, with room for `most` texts.
    void Reset(std::size_t most) {
        std::size_t slots = 16;
        while (slots < 2 * most) slots *= 2;  // at most half full
        if (slots > _slots.size())
            _slots.resize(slots);
        std::fill_n(_slots.begin(), slots, FREE);
        _mask = slots - 1;
        _taken.clear();
        _taken.reserve(std::min(most, MOST_TEXTS));
    }

    /// A text's hash and the OR of its units (`engine::nrbf::direct::UnitsOr`), from one walk.
    struct Scan {
        std::uint64_t hash;
        std::uint16_t unitsOr;
    };

    /// Four units at a time, each group mixed in by multiplication, and the high bits folded down
    /// at the end: a multiplication carries low bits up, never high bits down, and the table's
    /// place comes from the low bits, its tag from the high ones.
    static Scan ScanOf(std::u16string_view text) {
        std::uint64_t hash = 0x9e3779b97f4a7c15 ^ text.size();
        std::uint64_t all = 0;
        std::size_t i = 0;
        for (; i + 4 <= text.size(); i += 4) {
            const std::uint64_t four = FourAt(text, i);
            all |= four;
            hash = (hash ^ four) * 0xbf58476d1ce4e5b9;
        }
        if (i < text.size()) {
            // The last four units, overlapping the ones before, when there are four.
            const std::uint64_t rest = text.size() >= 4 ? FourAt(text, text.size() - 4) : RestFrom(text, i);
            all |= rest;
            hash = (hash ^ rest) * 0xbf58476d1ce4e5b9;
        }
        hash = (hash ^ (hash >> 29)) * 0xff51afd7ed558ccd;
        all |= all >> 32;
        return {hash ^ (hash >> 32), static_cast<std::uint16_t>(all | (all >> 16))};
    }

    /// Units i to i + 3 of the text as one number.
    static std::uint64_t FourAt(std::u16string_view text, std::size_t i) {
        std::uint64_t four = 0;
        std::memcpy(&four, text.data() + i, sizeof four);
        return four;
    }
    /// The units from i to the end of a text of fewer than four, gathered in a register: a short
    /// copy through memory would stall the next load.
    static std::uint64_t RestFrom(std::u16string_view text, std::size_t i) {
        std::uint64_t rest = 0;
        for (int shift = 0; i < text.size(); ++i, shift += 16) rest |= std::uint64_t{text[i]} << shift;
        return rest;
    }

    /// Asks the processor to fetch the slot a text of that hash starts at, ahead of its lookup.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&_slots[hash & _mask]); }

    std::int32_t FindOrTake(const std::u16string& text, std::int32_t id) {
        return FindOrTake(text, ScanOf(text).hash, id);
    }

    /// The id of an equal text taken before; else 0, and `id` (never 0) is taken for this one.
    /// `hash` is the text's `ScanOf` hash.
    std::int32_t FindOrTake(const std::u16string& text, std::uint64_t hash, std::int32_t id) {
        const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 56) << PLACE_BITS;
        for (std::size_t at = hash & _mask;; at = (at + 1) & _mask) {
            std::uint32_t& slot = _slots[at];
            if (slot == FREE) {
                if (_taken.size() == MOST_TEXTS)
                    return 0;  // written again rather than referred to: still a sound stream
                slot = tag | static_cast<std::uint32_t>(_taken.size());
                _taken.push_back({text.data(), static_cast<std::uint32_t>(text.size()), id});
                return 0;
            }
            if ((slot & ~PLACE_MASK) == tag) {
                const Taken& taken = _taken[slot & PLACE_MASK];
                if (taken.size == text.size() && std::equal(text.begin(), text.end(), taken.text))
                    return taken.id;
            }
        }
    }

private:
    static constexpr int PLACE_BITS = 24;
    static constexpr std::uint32_t PLACE_MASK = (1u << PLACE_BITS) - 1;
    /// A slot no text has taken: a place no table holds.
    static constexpr std::uint32_t FREE = PLACE_MASK;
    /// Texts beyond these many, far more than a save file holds, are not looked up.
    static constexpr std::size_t MOST_TEXTS = PLACE_MASK;

    struct Taken {
        const char16_t* text;  ///< the units, which outlive the table
        std::uint32_t size;
        std::int32_t id;
    };

    std::vector<std::uint32_t> _slots;
    std::size_t _mask = 0;
    std::vector<Taken> _taken;
};

/// What encoding needs beside the record, kept from one save to the next: the memory taken for one
/// record serves the next.
struct Scratch {
    Buffer bytes;
    TextIds texts;
};

Scratch& ThisThreadsScratch() {
    thread_local Scratch scratch;
    return scratch;
}

class Encoder {
public:
    /// With a `file`, the bytes go to it in pieces as they are made; else all stay in the buffer.
    Encoder(const PlayerSave& save, TextIds& texts, engine::storage::AtomicWriter* file = nullptr)
        : _save(save), _texts(texts), _file(file) {
        _texts.Reset(save.CompletedWords.size() + save.StoredUnlockShown().size() + 2);
    }

    void Run(Buffer& out) {
        const auto& words = _save.CompletedWords;
        const auto& marks = _save.StoredUnlockShown();
        const std::int32_t listId = NewId();
        const std::int32_t dictionaryId = NewId();

        _out.Header(ROOT_ID);
        _out.Library(LIBRARY_ID, PlayerSaveFile::LIBRARY_NAME);
        const MemberDefinition root[] = {
            {"_playerExp", Primitive(PrimitiveType::Int32)},
            {"_playerName", Of(BinaryType::String)},
            {"CompletedWords", SystemClass(LIST_TYPE)},
            {"_currentCharacterSelected", Of(BinaryType::String)},
            {"characterUnlockShown", SystemClass(DICTIONARY_TYPE)},
        };
        _out.Class(ROOT_ID, "PlayerSave", root, LIBRARY_ID);
        _out.Int32(_save.GetPlayerExp());
        Text(_save.StoredPlayerName());
        _out.Reference(listId);
        Text(_save.StoredCharacterSelected());
        _out.Reference(dictionaryId);

        const std::int32_t itemsId = NewId();
        const MemberDefinition list[] = {
            {"_items", Of(BinaryType::StringArray)},
            {"_size", Primitive(PrimitiveType::Int32)},
            {"_version", Primitive(PrimitiveType::Int32)},
        };
        _out.Class(listId, LIST_TYPE, list, std::nullopt);
        _out.Reference(itemsId);
        _out.Int32(static_cast<std::int32_t>(words.size()));
        _out.Int32(static_cast<std::int32_t>(words.size()));

        // A dictionary that never held an entry has no hash table and no pairs, as in .NET.
        const std::int32_t comparerId = NewId();
        const std::int32_t pairsId = marks.empty() ? 0 : NewId();
        const MemberDefinition dictionary[] = {
            {"Version", Primitive(PrimitiveType::Int32)},
            {"Comparer", SystemClass(COMPARER_TYPE)},
            {"HashSize", Primitive(PrimitiveType::Int32)},
            {"KeyValuePairs", SystemClass(PAIR_ARRAY_TYPE)},
        };
        _out.Class(dictionaryId, DICTIONARY_TYPE, std::span(dictionary, marks.empty() ? 3 : 4), std::nullopt);
        _out.Int32(static_cast<std::int32_t>(marks.size()));
        _out.Reference(comparerId);
        _out.Int32(marks.empty() ? 0 : HashSize(marks.size()));
        if (!marks.empty())
            _out.Reference(pairsId);

        _out.ArraySingleString(itemsId, static_cast<std::int32_t>(words.size()));
        out.Append(_out.Take());
        Words(out);

        _out.Class(comparerId, COMPARER_TYPE, {}, std::nullopt);
        if (!marks.empty()) {
            const std::int32_t length[] = {static_cast<std::int32_t>(marks.size())};
            _out.BinaryArray(pairsId, engine::nrbf::BinaryArrayType::Single, length, {},
                             SystemClass(PAIR_TYPE));
            const MemberDefinition pair[] = {
                {"key", Of(BinaryType::String)},
                {"value", Primitive(PrimitiveType::Boolean)},
            };
            const std::int32_t pairClassId = _nextId;
            for (const auto& [name, shown] : marks) {
                const std::int32_t id = NewId();
                if (id == pairClassId)
                    _out.Class(id, PAIR_TYPE, pair, std::nullopt);
                else
                    _out.ClassWithId(id, pairClassId);
                Text(name);
                _out.Boolean(shown);
            }
        }
        _out.MessageEnd();
        out.Append(_out.Take());
    }

private:
    std::int32_t NewId() { return _nextId++; }

    void Text(const std::optional<std::u16string>& text) {
        if (text)
            Text(*text);
        else
            _out.Null();
    }

    void Text(const std::u16string& text) {
        if (const std::int32_t known = _texts.FindOrTake(text, _nextId))
            _out.Reference(known);
        else
            _out.String(NewId(), text);
    }

    /// The words, the bulk of the record, straight into the buffer.
    void Words(Buffer& out) {
        namespace direct = engine::nrbf::direct;
        const auto& words = _save.CompletedWords;
        // Room for words of a usual length at once; longer ones make more as they come.
        out.Room(words.size() * direct::MaxStringRecordBytes(6));
        // In blocks: a block's hashes first, so that the table's slots for them are on their way
        // from memory while the block's words are looked up and written.
        constexpr std::size_t BLOCK = 16;
        TextIds::Scan scans[BLOCK];
        for (std::size_t start = 0; start < words.size(); start += BLOCK) {
            const std::size_t end = std::min(words.size(), start + BLOCK);
            std::size_t most = 0;
            for (std::size_t i = start; i < end; ++i) {
                scans[i - start] = TextIds::ScanOf(words[i]);
                _texts.Prefetch(scans[i - start].hash);
                most += direct::MaxStringRecordBytes(words[i].size());
            }
            char* at = out.Room(most);
            for (std::size_t i = start; i < end; ++i) {
                const std::u16string& word = words[i];
                if (word.empty() && _save.IsNullWord(i)) {
                    std::size_t nulls = 1;
                    while (i + nulls < end && _save.IsNullWord(i + nulls)) ++nulls;
                    at = direct::NullRecords(at, static_cast<std::int32_t>(nulls));
                    i += nulls - 1;
                } else if (const std::int32_t known =
                               _texts.FindOrTake(word, scans[i - start].hash, _nextId)) {
                    at = direct::ReferenceRecord(at, known);
                } else {
                    at = direct::StringRecord(at, NewId(), word, scans[i - start].unitsOr);
                }
            }
            out.Written(at);
            if (_file && out.View().size() >= PIECE_BYTES) {
                (void)_file->Append(out.View());  // a failure shows again at the commit
                out.Clear();
            }
        }
    }

    const PlayerSave& _save;
    engine::nrbf::Writer _out;
    /// Large enough that the calls cost little beside the writing; small enough that a long record
    /// is partly on its way to the disk while the rest is made.
    static constexpr std::size_t PIECE_BYTES = 256 * 1024;

    TextIds& _texts;
    engine::storage::AtomicWriter* _file;
    std::int32_t _nextId = LIBRARY_ID + 1;
};

/// Thrown inside the decoder only; `Decode` turns it into the error text.
struct Fault {
    std::string message;
};

class Decoder {
public:
    /// Takes the graph's word texts (moves them out); the graph is not to be read afterwards.
    Decoder(Graph& graph, std::size_t inputSize)
        : _graph(graph),
          _budget(engine::nrbf::MEMORY_ALLOWANCE + PlayerSaveFile::MEMORY_PER_BYTE * inputSize) {}

    PlayerSave Run() {
        const ClassObject* root = _graph.Get<ClassObject>(_graph.rootId);
        if (!root)
            Fail("the stream's root object is not a class instance");
        if (root->info->name != "PlayerSave")
            Fail("the stream holds a " + engine::Excerpt(root->info->name) + ", not a PlayerSave record");

        PlayerSave save;
        std::optional<std::int32_t> exp = Member(*root, "_playerExp").AsInt32();
        if (!exp)
            Fail("_playerExp is not an Int32");
        save.SetPlayerExp(*exp);
        save.SetPlayerName(OptionalText(Member(*root, "_playerName"), "_playerName"));
        Words(Member(*root, "CompletedWords"), save);
        save.StoreCharacterSelected(
            OptionalText(Member(*root, "_currentCharacterSelected"), "_currentCharacterSelected"));
        save.StoreUnlockShown(Marks(Member(*root, "characterUnlockShown")));
        return save;
    }

private:
    [[noreturn]] static void Fail(std::string message) { throw Fault{std::move(message)}; }

    static const Value& Member(const ClassObject& object, std::string_view name) {
        const Value* value = object.Member(name);
        if (!value)
            Fail(engine::Excerpt(object.info->name) + " has no member " + std::string(name));
        return *value;
    }

    /// Copies a text, within a budget: references let a small stream repeat one long text many
    /// times, and each copy costs memory here. `objectBytes`: the string object's own share, unless
    /// that was counted already.
    std::u16string Copy(const StringObject& text, std::size_t objectBytes = sizeof(std::u16string)) {
        Charge(objectBytes + (text.text.size() + 1) * sizeof(char16_t));
        return text.text;
    }

    void Charge(std::size_t bytes, const char* why = "the record's texts are too long for its size") {
        if (bytes > _budget)
            Fail(why);
        _budget -= bytes;
    }

    std::optional<std::u16string> OptionalText(const Value& value, const std::string& what) {
        if (value.IsNull())
            return std::nullopt;
        const StringObject* text = _graph.Get<StringObject>(value);
        if (!text)
            Fail(what + " is not a text");
        return Copy(TextOf(value, *text));
    }

    /// A text of the graph, also once Words has moved it into a word.
    const StringObject& TextOf(const Value& value, const StringObject& text) const {
        const auto id = static_cast<std::size_t>(value.objectId);
        if (_words && id < _wentTo.size() && _wentTo[id] != 0)
            return _taken.emplace_back(StringObject{(*_words)[_wentTo[id] - 1]});
        return text;
    }

    void Words(const Value& value, PlayerSave& save) {
        if (value.IsNull())
            return;
        const ClassObject* list = _graph.Get<ClassObject>(value);
        if (!list)
            Fail("CompletedWords is not a list");
        std::optional<std::int32_t> size = Member(*list, "_size").AsInt32();
        if (!size || *size < 0)
            Fail("CompletedWords has no valid _size");
        const Value& itemsValue = Member(*list, "_items");
        if (itemsValue.IsNull() && *size == 0)
            return;
        const ArrayObject* items = _graph.Get<ArrayObject>(itemsValue);
        if (!items || items->Rank() != 1)
            Fail("CompletedWords._items is not an array");
        if (*size > items->length)
            Fail("CompletedWords._size " + std::to_string(*size) + " is more than its " +
                 std::to_string(items->length) + " slots");
        // Entries hold the elements that are not null, by index; the slots between them are nulls,
        // and a run of them takes 5 bytes of the stream however long it is: every word's string
        // object is counted before room is taken for them all.
        std::vector<std::u16string>& words = save.CompletedWords;
        std::vector<std::size_t> nulls;
        const auto count = static_cast<std::size_t>(*size);
        Charge(count * sizeof(std::u16string),
               "CompletedWords holds more words than a record of its size can");
        words.reserve(count);
        // Each text is moved into the first word that names it; a word that names it again (a
        // repeated word is a reference to the first) copies that word. Ids as writers give them are
        // small, so where each text went is kept in a plain table; a far id is simply copied.
        std::vector<std::uint32_t>& wentTo = _wentTo;
        const std::size_t nearIds = 4 * count + 64;
        _words = &words;
        auto entry = items->entries.begin();
        for (std::size_t i = 0; i < count; ++i) {
            if (entry == items->entries.end() || static_cast<std::size_t>(entry->first) != i) {
                Charge(sizeof(std::size_t), "CompletedWords holds more words than a record of its size can");
                words.emplace_back();
                nulls.push_back(i);
                continue;
            }
            StringObject* word = _graph.GetToTake<StringObject>(entry->second);
            if (!word)
                Fail("CompletedWords holds something other than a text at " + std::to_string(i));
            const auto id = static_cast<std::size_t>(entry->second.objectId);
            if (id < nearIds && id >= wentTo.size())
                wentTo.resize(std::max(id + 1, 2 * wentTo.size()), 0);
            const bool taken = id < nearIds && wentTo[id] != 0;
            // Charged as a copy either way, so that many references to one long text are refused.
            const std::u16string& text = taken ? words[wentTo[id] - 1] : word->text;
            Charge((text.size() + 1) * sizeof(char16_t));
            if (taken || id >= nearIds) {
                words.push_back(std::u16string(text));  // a copy first: `text` may lie in `words`
            } else {
                wentTo[id] = static_cast<std::uint32_t>(words.size() + 1);
                words.push_back(std::move(word->text));
            }
            ++entry;
        }
        save.StoreNullWords(std::move(nulls));
    }

    PlayerSave::UnlockShownEntries Marks(const Value& value) {
        PlayerSave::UnlockShownEntries marks;
        if (value.IsNull())
            return marks;
        const ClassObject* dictionary = _graph.Get<ClassObject>(value);
        if (!dictionary)
            Fail("characterUnlockShown is not a dictionary");
        const Value* pairsValue = dictionary->Member("KeyValuePairs");
        if (!pairsValue || pairsValue->IsNull())
            return marks;
        const ArrayObject* pairs = _graph.Get<ArrayObject>(*pairsValue);
        if (!pairs || pairs->Rank() != 1)
            Fail("characterUnlockShown.KeyValuePairs is not an array");
        if (pairs->entries.size() != static_cast<std::size_t>(pairs->length))
            Fail("characterUnlockShown holds a null pair");
        std::unordered_set<std::u16string_view> seen;
        for (const auto& [index, pairValue] : pairs->entries) {
            const ClassObject* pair = _graph.Get<ClassObject>(pairValue);
            if (!pair)
                Fail("characterUnlockShown holds something other than a pair at " + std::to_string(index));
            const Value& keyValue = Member(*pair, "key");
            const StringObject* key = _graph.Get<StringObject>(keyValue);
            if (!key)
                Fail("characterUnlockShown has a key that is not a text at " + std::to_string(index));
            key = &TextOf(keyValue, *key);
            std::optional<bool> shown = Member(*pair, "value").AsBoolean();
            if (!shown)
                Fail("characterUnlockShown has a value that is not a Boolean at " + std::to_string(index));
            if (!seen.insert(key->text).second)
                Fail("characterUnlockShown holds one key twice, at " + std::to_string(index));
            marks.emplace_back(Copy(*key), *shown);
        }
        return marks;
    }

    Graph& _graph;
    std::size_t _budget;
    /// By object id: 1 + the index of the word its text was moved into, or 0.
    std::vector<std::uint32_t> _wentTo;
    const std::vector<std::u16string>* _words = nullptr;
    /// Texts given back for moved ones; a deque, so that each stays where it is.
    mutable std::deque<StringObject> _taken;
};

/// The record's stream, in the scratch memory of this thread until the next encoding.
std::string_view EncodeInScratch(const PlayerSave& save) {
    Scratch& scratch = ThisThreadsScratch();
    scratch.bytes.Clear();
    Encoder(save, scratch.texts).Run(scratch.bytes);
    return scratch.bytes.View();
}

}  // namespace

std::string PlayerSaveFile::Encode(const PlayerSave& save) {
    return std::string(EncodeInScratch(save));
}

PlayerSaveFile::Decoded PlayerSaveFile::Decode(std::string_view bytes) {
    engine::nrbf::ReadResult read = engine::nrbf::Read(bytes, {MAX_NESTING, MEMORY_PER_BYTE});
    if (!read.graph)
        return {std::nullopt, std::move(read.error)};
    try {
        return {Decoder(*read.graph, bytes.size()).Run(), {}};
    } catch (const Fault& fault) {
        return {std::nullopt, fault.message};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "the record needs more memory than there is"};
    }
}

PlayerSaveFile::ReadResult PlayerSaveFile::Read(const std::string& path) {
    engine::storage::ReadResult file = engine::storage::ReadWhole(path, MAX_FILE_BYTES);
    if (file.outcome == engine::storage::ReadOutcome::Missing)
        return {Outcome::Missing, {}, {}};
    if (file.outcome == engine::storage::ReadOutcome::Failed)
        return {Outcome::Unreadable, {}, std::move(file.error)};
    Decoded decoded = Decode(file.bytes);
    if (!decoded.save)
        return {Outcome::Unreadable, {}, std::move(decoded.error)};
    return {Outcome::Read, std::move(*decoded.save), {}};
}

engine::storage::Status PlayerSaveFile::Write(const std::string& path, const PlayerSave& save) {
    // The reader's limit: a file it would refuse never replaces one it reads.
    engine::storage::AtomicWriter file(path, MAX_FILE_BYTES);
    Scratch& scratch = ThisThreadsScratch();
    scratch.bytes.Clear();
    Encoder(save, scratch.texts, &file).Run(scratch.bytes);
    if (engine::storage::Status appended = file.Append(scratch.bytes.View()); !appended.Ok())
        return appended;
    return file.Commit();
}

}  // namespace tarvel::Managers
