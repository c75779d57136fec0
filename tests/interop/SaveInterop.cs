// The peer for Word Duel's save files: .NET's own BinaryFormatter (Mono), writing and reading a
// [Serializable] PlayerSave class with the game's five fields.
//
//   mono SaveInterop.exe write DIR        writes every case as DIR/<case>.save and its values as DIR/<case>.json
//   mono SaveInterop.exe read FILE...     prints the values of each file, one JSON line each ({"error":...} if unreadable)
//   mono SaveInterop.exe bench FILE N     reads FILE N times and writes the record N times, in memory; prints the times
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class PlayerSave {
    private int _playerExp;
    private string _playerName;
    public List<string> CompletedWords;
    private string _currentCharacterSelected;
    private Dictionary<string, bool> characterUnlockShown;

    public PlayerSave() {
        _playerExp = 5;
        _playerName = "";
        CompletedWords = new List<string>();
        _currentCharacterSelected = null;
        characterUnlockShown = new Dictionary<string, bool>();
    }

    public int Exp { get { return _playerExp; } set { _playerExp = value; } }
    public string Name { get { return _playerName; } set { _playerName = value; } }
    public string Selected { get { return _currentCharacterSelected; } set { _currentCharacterSelected = value; } }
    public Dictionary<string, bool> UnlockShown { get { return characterUnlockShown; } }

    public string ToJson() {
        var json = new StringBuilder();
        json.Append("{\"exp\":").Append(_playerExp).Append(",\"level\":").Append(_playerExp / 5);
        json.Append(",\"name\":").Append(Quote(_playerName)).Append(",\"words\":[");
        for (int i = 0; i < CompletedWords.Count; i++) json.Append(i > 0 ? "," : "").Append(Quote(CompletedWords[i]));
        json.Append("],\"selected\":").Append(Quote(_currentCharacterSelected)).Append(",\"unlockShown\":{");
        bool first = true;
        foreach (var mark in characterUnlockShown) {
            json.Append(first ? "" : ",").Append(Quote(mark.Key)).Append(':').Append(mark.Value ? "true" : "false");
            first = false;
        }
        return json.Append("}}").ToString();
    }

    public static string Quote(string text) {
        if (text == null) return "null";
        var quoted = new StringBuilder("\"");
        foreach (char c in text) {
            if (c == '"' || c == '\\') quoted.Append('\\').Append(c);
            else if (c < 0x20 || c > 0x7e) quoted.AppendFormat("\\u{0:x4}", (int)c);
            else quoted.Append(c);
        }
        return quoted.Append('"').ToString();
    }
}

// Writes the game's class under another library name, as another build of the game might.
class OtherLibrary : SerializationBinder {
    public override void BindToName(Type type, out string assemblyName, out string typeName) {
        assemblyName = type == typeof(PlayerSave) ? "Some.Other-Game, Version=3.1.4.1, Culture=neutral, PublicKeyToken=null" : null;
        typeName = null;
    }
    public override Type BindToType(string assemblyName, string typeName) { return null; }
}

static class SaveInterop {
    static PlayerSave NewRecord() { return new PlayerSave(); }

    static PlayerSave Full() {
        var save = new PlayerSave { Exp = 137, Name = "Ada Lovelace", Selected = "Knight" };
        foreach (var word in new[] { "apple", "river", "apple", "stone", "\"quoted\" \\ back" }) save.CompletedWords.Add(word);
        save.UnlockShown["Knight"] = true;
        save.UnlockShown["Mage"] = true;
        save.UnlockShown["Rogue"] = false;
        return save;
    }

    static PlayerSave Cyrillic() {
        var save = new PlayerSave { Exp = 42, Name = "Игрок Ёжик \U0001F600", Selected = "Рыцарь" };
        foreach (var word in new[] { "яблоко", "река", "ёж", "яблоко" }) save.CompletedWords.Add(word);
        save.UnlockShown["Рыцарь"] = true;
        return save;
    }

    static PlayerSave NullName() {
        return new PlayerSave { Exp = 9, Name = null, Selected = null };
    }

    // Thousands of words, each a string instance of its own, many equal; the list's spare capacity
    // is written as runs of nulls.
    static PlayerSave ManyWords() {
        var save = new PlayerSave { Exp = 4321, Name = "Many" };
        for (int i = 0; i < 5000; i++) save.CompletedWords.Add((i % 3 == 0 ? "слово" : "word") + (i % 613).ToString());
        for (int i = 0; i < 40; i++) save.UnlockShown["Character" + i] = i % 7 != 0;
        return save;
    }

    // One string instance everywhere: the stream writes it once and refers to it after.
    static PlayerSave SharedStrings() {
        string shared = new string(new[] { 'K', 'n', 'i', 'g', 'h', 't' });
        var save = new PlayerSave { Exp = 25, Name = shared, Selected = shared };
        for (int i = 0; i < 10; i++) save.CompletedWords.Add(shared);
        save.CompletedWords.Add("other");
        save.UnlockShown[shared] = true;
        return save;
    }

    // Emptied collections: spare list slots only, a hash table without pairs.
    static PlayerSave Emptied() {
        var save = new PlayerSave { Exp = 0 };
        for (int i = 0; i < 6; i++) save.CompletedWords.Add("gone" + i);
        save.CompletedWords.Clear();
        save.UnlockShown["Knight"] = true;
        save.UnlockShown.Remove("Knight");
        return save;
    }

    // Nulls among the words: a List<string> takes them, and BinaryFormatter writes them as nulls.
    static PlayerSave NullWords() {
        var save = new PlayerSave { Exp = 11, Name = "Gaps" };
        foreach (var word in new[] { null, "cat", null, null, "dog", null }) save.CompletedWords.Add(word);
        return save;
    }

    static readonly Dictionary<string, Func<PlayerSave>> Cases = new Dictionary<string, Func<PlayerSave>> {
        { "new", NewRecord }, { "full", Full }, { "cyrillic", Cyrillic }, { "null-name", NullName },
        { "many-words", ManyWords }, { "shared-strings", SharedStrings }, { "emptied", Emptied },
        { "other-library", Full }, { "null-words", NullWords },
    };

    static int Main(string[] args) {
        if (args.Length >= 2 && args[0] == "write") {
            foreach (var entry in Cases) {
                var formatter = new BinaryFormatter();
                if (entry.Key == "other-library") formatter.Binder = new OtherLibrary();
                PlayerSave save = entry.Value();
                using (var file = File.Create(Path.Combine(args[1], entry.Key + ".save"))) formatter.Serialize(file, save);
                File.WriteAllText(Path.Combine(args[1], entry.Key + ".json"), save.ToJson() + "\n");
            }
            return 0;
        }
        if (args.Length >= 2 && args[0] == "read") {
            for (int i = 1; i < args.Length; i++) {
                try {
                    using (var file = File.OpenRead(args[i])) {
                        var save = (PlayerSave)new BinaryFormatter().Deserialize(file);
                        Console.WriteLine(save.ToJson());
                    }
                } catch (Exception error) {
                    Console.WriteLine("{\"error\":" + PlayerSave.Quote(error.GetType().Name + ": " + error.Message) + "}");
                }
            }
            return 0;
        }
        if (args.Length == 3 && args[0] == "bench") {
            byte[] bytes = File.ReadAllBytes(args[1]);
            int rounds = int.Parse(args[2]);
            var formatter = new BinaryFormatter();
            PlayerSave save = null;
            for (int i = 0; i < 3; i++) save = (PlayerSave)formatter.Deserialize(new MemoryStream(bytes));  // warm up
            var clock = Stopwatch.StartNew();
            for (int i = 0; i < rounds; i++) save = (PlayerSave)formatter.Deserialize(new MemoryStream(bytes));
            double readNs = clock.Elapsed.TotalMilliseconds * 1e6 / rounds;
            for (int i = 0; i < 3; i++) formatter.Serialize(new MemoryStream(), save);
            clock.Restart();
            long written = 0;
            for (int i = 0; i < rounds; i++) {
                var stream = new MemoryStream();
                formatter.Serialize(stream, save);
                written = stream.Length;
            }
            double writeNs = clock.Elapsed.TotalMilliseconds * 1e6 / rounds;
            Console.WriteLine("{\"readNs\":" + readNs.ToString("F0") + ",\"writeNs\":" + writeNs.ToString("F0") +
                              ",\"bytes\":" + written + ",\"words\":" + save.CompletedWords.Count + "}");
            return 0;
        }
        Console.Error.WriteLine("usage: SaveInterop.exe write DIR | read FILE... | bench FILE ROUNDS");
        return 2;
    }
}
