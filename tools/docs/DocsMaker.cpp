// The documents made from the game's own command line at build time, so that they cannot drift from
// it: the man page word-duel.6 and the completions of bash, zsh and fish.
//   word-duel-docs man|bash|zsh|fish OUTPUT

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/Installation.h"

namespace {

// Turns the game's command line into one of four texts: a man page or a completion script for
// bash, zsh or fish. Collect flattens the tree of commands into a list of CommandDoc, the root
// first, and Commands hands a fresh copy of that list to whichever maker main picks. Man, Bash,
// Zsh and Fish then print it with the quoting their reader needs; bash and zsh share the lookup
// functions of ShellTables, while fish gets its own. The makers return strings, and main alone
// writes to disk, after the text is complete.
constexpr const char* GLOBAL_GROUP = "Options of every command";

/// What a value on the command line is, for a shell to offer.
enum class Value { None, Any, File, Folder, Choices };

// One option or positional, copied out of the parser's objects so that the makers need not touch
// them. For an option with names of both sorts the short ones come first, and the test for "-h" in
// Man relies on that order.
struct OptionDoc {
    std::vector<std::string> names;  ///< "-h", "--help"; a positional's own name ("RECORD")
    std::string valueName;           ///< "FILE", "en|ru"; empty for a flag
    std::string description;
    bool global = false;
    bool positional = false;
    bool required = false;

    // Derives the kind of value from valueName alone, plus the positional flag. The order of the
    // tests matters: "DIR" is looked at before the positional test, so a positional called DIR is
    // a folder, while a positional of another name, such as "RECORD", counts as a file.
    Value Kind() const {
        if (valueName.empty())
            return Value::None;
        if (valueName == "DIR")
            return Value::Folder;
        if (valueName == "FILE" || positional)
            return Value::File;
        // Positionals have already returned by now, so choices come solely from options. With
        // "en|ru" the bar is found and the result is Choices; a name such as "N" falls through to
        // Any, which takes a value but has nothing to suggest.
        if (valueName.find('|') != std::string::npos)
            return Value::Choices;
        return Value::Any;
    }
    /// The choices of an "en|ru" value, with spaces between.
    std::string Choices() const {
        // The value name is copied and changed in place: "en|ru" becomes "en ru", the form that
        // compgen -W, zsh's word splitting and fish's -a take as separate words. A choice must
        // therefore hold no space itself.
        std::string choices = valueName;
        for (char& c : choices)
            if (c == '|')
                c = ' ';
        return choices;
    }
};

struct CommandDoc {
    std::string path;  ///< "" for word-duel itself, "save", "save path"
    std::string description;
    std::vector<OptionDoc> options;
    std::vector<std::string> commands;  ///< the names of its own commands
    // Runs parallel to `commands`: entry i describes command i. Collect pushes to both in the same
    // step, and Zsh and Fish index them together, so neither may be sorted or filtered alone.
    std::vector<std::string> commandDescriptions;
};

/// Every command of `app` under `path`, itself first, then each of its commands in order.
void Collect(const CLI::App& app, const std::string& path, std::vector<CommandDoc>& out) {
    CommandDoc doc;
    doc.path = path;
    doc.description = app.get_description();
    // CLI11 marks a hidden option by an empty group, so such options reach neither the man page
    // nor the completions.
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_group().empty())
            continue;  // hidden
        OptionDoc o;
        // CLI11 lets one option have both a positional name and dashed names. Such an option is
        // treated as a dashed one here; just those with no dashed name become positionals.
        o.positional = option->get_positional() && !option->nonpositional();
        if (o.positional) {
            // get_name(true) asks for the positional name. It is stored as the value name too, so
            // that Kind can tell a folder from a file by it.
            o.names.push_back(option->get_name(true));
            o.valueName = option->get_name(true);
        } else {
            for (const std::string& s : option->get_snames()) o.names.push_back("-" + s);
            for (const std::string& l : option->get_lnames()) o.names.push_back("--" + l);
            // A flag has type size 0 and keeps an empty valueName, which Kind reports as None.
            // Without this test a type name on a flag would make the completions skip the word
            // after it.
            if (option->get_type_size() != 0)
                o.valueName = option->get_type_name();
        }
        o.description = option->get_description();
        // The comparison is by the exact text of the group. A group spelled differently would put
        // its options among the command's own, and Man would then print them again under other
        // commands.
        o.global = option->get_group() == GLOBAL_GROUP;
        o.required = option->get_required();
        doc.options.push_back(std::move(o));
    }
    std::vector<const CLI::App*> commands;
    // With a filter CLI11 returns the declared subcommands that pass it; without an argument it
    // would return those found by parsing, and nothing is parsed here. Hidden commands are dropped
    // below by their empty group, and their own subcommands with them, as the recursion never
    // reaches them.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->get_group().empty())
            continue;
        doc.commands.push_back(command->get_name());
        doc.commandDescriptions.push_back(command->get_description());
        commands.push_back(command);
    }
    // The parent is stored before the recursion, which puts the root at index 0, where Man expects
    // it. `doc` is moved from here and must not be read afterwards; the loop below uses the
    // separate `commands` list instead.
    out.push_back(std::move(doc));
    // The path grows by one name a level: "" and "save" give "save", then "save" and "path" give
    // "save path". The root's empty path adds no leading space, which matters because the scripts
    // compare these paths as whole strings.
    for (const CLI::App* command : commands)
        Collect(*command, path.empty() ? command->get_name() : path + " " + command->get_name(), out);
}

// The parser is static and filled on the first call, so later calls in the same run only collect
// from it again. The result holds copies of the texts, so a caller may keep or change it freely.
std::vector<CommandDoc> Commands() {
    static app::CommandLine commandLine;
    static bool built = false;
    if (!built) {
        app::BuildCommandLine(commandLine);
        built = true;
    }
    std::vector<CommandDoc> docs;
    Collect(commandLine.app, "", docs);
    return docs;
}

// ---- The man page ----

/// `text` as roff prints it: backslashes and hyphens escaped, no line taken for a request.
std::string Roff(const std::string& text) {
    // Escaping goes character by character, so a backslash added for a hyphen is not escaped
    // again: "--mute" becomes "\-\-mute". Text that already carries roff markup must not pass
    // through here, or its backslashes would be printed.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A line that starts with a dot or an apostrophe is a request to roff. The zero-width "\&" in
    // front turns ".save" into "\&.save", which prints as written. Only the first character is
    // looked at, so the guard serves text of one line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

// Writes one tagged paragraph: after .TP the next line is the tag and the line after it the body.
// The tag must therefore stay on a single line, with all names joined by commas.
void ManOption(std::ostream& out, const OptionDoc& option) {
    out << ".TP\n";
    if (option.positional) {
        out << "\\fI" << Roff(option.names.front()) << "\\fR\n";
    } else {
        std::string names;
        // Font changes are wrapped around text that Roff has already escaped, giving "\fB\-h\fR,
        // \fB\-\-help\fR" for "-h" and "--help". Only the names are bold; the commas between them
        // stay in the normal font.
        for (const std::string& name : option.names)
            names += (names.empty() ? "" : ", ") + ("\\fB" + Roff(name) + "\\fR");
        out << names << (option.valueName.empty() ? "" : " \\fI" + Roff(option.valueName) + "\\fR") << "\n";
    }
    out << Roff(option.description) << (option.required ? " (required)" : "") << "\n";
}

std::string Man() {
    const std::vector<CommandDoc> commands = Commands();
    const CommandDoc& root = commands.front();
    // The NAME section wants a bare summary after the dash, so a lead such as "Name: " is cut: the
    // text after the first ": " is kept. A description without one is used whole.
    std::string summary = root.description;
    if (const std::size_t colon = summary.find(": "); colon != std::string::npos)
        summary = summary.substr(colon + 2);
    std::ostringstream out;
    // This prose is fixed text, not drawn from the command line, and it is already written in roff
    // with its hyphens escaped. A change in how the game plays or starts has to be carried over
    // here by hand.
    out << ".TH WORD\\-DUEL 6 \"\" \"word\\-duel " << Roff(app::VERSION) << "\" \"Games\"\n"
        << ".SH NAME\n"
        << "word\\-duel \\- " << Roff(summary) << "\n"
        << ".SH SYNOPSIS\n"
        << ".B word\\-duel\n[\\fIOPTION\\fR]...\n.br\n"
        << ".B word\\-duel\n\\fICOMMAND\\fR... [\\fIOPTION\\fR]...\n"
        << ".SH DESCRIPTION\n"
        << "Word Duel is a duel in the manner of hangman against a computer opponent. Both sides take "
           "turns pressing the letters of an on\\-screen keyboard to open one hidden word, with a hint above "
           "it. A hit opens every cell of that letter and the same side plays again; a miss costs that side "
           "a heart and passes the turn.\n"
        << ".PP\n"
        << "Without a command, \\fBword\\-duel\\fR opens the game's window; with \\fB\\-\\-headless\\fR "
           "\\fB\\-\\-script\\fR \\fIFILE\\fR it plays the script's actions without one. The commands below "
           "show and edit the player's record and play whole battles on their own.\n"
        << ".SH OPTIONS\n";
    // Two passes over the same list split the root's options into its own and the global ones,
    // keeping the declared order within each part.
    for (const OptionDoc& option : root.options)
        if (!option.global)
            ManOption(out, option);
    out << ".SS \"" << GLOBAL_GROUP << "\"\n"
        << "These work before or after the name of any command.\n";
    for (const OptionDoc& option : root.options)
        if (option.global)
            ManOption(out, option);
    out << ".SH COMMANDS\n";
    // Starts at 1 because entry 0 is the root, whose options are already printed above.
    for (std::size_t i = 1; i < commands.size(); ++i) {
        const CommandDoc& command = commands[i];
        out << ".SS \"word\\-duel " << Roff(command.path) << "\"\n" << Roff(command.description) << "\n";
        if (!command.commands.empty()) {
            std::string names;
            for (const std::string& name : command.commands)
                names += (names.empty() ? "" : ", ") + ("\\fB" + Roff(name) + "\\fR");
            out << ".PP\nIts commands: " << names << ".\n";
        }
        // The global options and a command's "-h" are left out, as they would repeat under one
        // command after another. names.front() needs at least one name, which Collect gives a
        // positional explicitly and CLI11 demands of an option.
        for (const OptionDoc& option : command.options)
            if (!option.global && option.names.front() != "-h")
                ManOption(out, option);
    }
    // The sections from here on are also written by hand. The folders, variables and exit codes
    // must be kept in step with the game's own code, since nothing here checks them.
    out << ".SH ENVIRONMENT\n"
        << ".TP\n.B WORD_DUEL_DATA_DIR\nThe folder of the save file and the settings, when "
           "\\fB\\-\\-data\\-dir\\fR "
           "names none.\n"
        << ".TP\n.B XDG_DATA_HOME\nWhen an absolute path, the data folder is "
           "\\fI$XDG_DATA_HOME/tarvel/WordDuel\\fR.\n"
        << ".TP\n.B HOME\nOtherwise the data folder is \\fI$HOME/.local/share/tarvel/WordDuel\\fR; without a "
           "usable \\fBHOME\\fR, the home that the password database gives the user. With none of them, the "
           "game stops and asks for \\fB\\-\\-data\\-dir\\fR.\n"
        << ".TP\n.B WORD_DUEL_CONTENT\nThe folder of the game's content (word packs, models, sounds), in "
           "place "
           "of the installed one.\n"
        << ".TP\n.B WORD_DUEL_MUTE\nSet to 1, the game plays without sound, as \\fB\\-\\-mute\\fR does.\n"
        << ".SH FILES\n"
        << ".TP\n.I $XDG_DATA_HOME/tarvel/WordDuel/PlayerSave.save\nThe player's record: experience, level, "
           "name and the words already played.\n"
        << ".TP\n.I $XDG_DATA_HOME/tarvel/WordDuel/settings.json\nThe settings: sound levels and the like.\n"
        << ".SH EXIT STATUS\n"
        << ".TP\n.B 0\nDone.\n"
        << ".TP\n.B 1\nSomething failed on the way, such as a save; a line on standard error says what.\n"
        << ".TP\n.B 2\nA wrong argument or an unusable input file; one line on standard error says which.\n";
    return out.str();
}

// ---- Shell completions ----

/// `text` in single quotes for a POSIX shell or fish (whose quotes take \' for a quote).
std::string Quoted(const std::string& text, bool fish = false) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += fish ? "\\'" : "'\\''";
        else if (fish && c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + "'";
}

// Joins with single spaces and quotes nothing. Callers either quote the whole result, as
// ShellTables does, or join words that are already quoted, as Zsh does with its entries. An empty
// list gives an empty string.
std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

/// The shell functions shared by bash and zsh, which differ only in how they offer words: what a
/// command's commands and options are, and what the value after an option is.
std::string ShellTables() {
    std::ostringstream out;
    out << "# The commands of a command (\"\" for word-duel itself, \"save\", ...).\n"
        << "_word_duel_commands() {\n    case \"$1\" in\n";
    // A command without subcommands gets no arm, so the shell function prints nothing for it,
    // which the walk reads as no match.
    for (const CommandDoc& command : Commands())
        if (!command.commands.empty())
            out << "        " << Quoted(command.path) << ") echo " << Quoted(Join(command.commands))
                << " ;;\n";
    out << "    esac\n}\n"
        << "# The options of a command.\n"
        << "_word_duel_options() {\n    case \"$1\" in\n";
    // Here a command gets an arm even when its list is empty. Positionals are skipped because
    // their stored name is a label, not something the user types.
    for (const CommandDoc& command : Commands()) {
        std::vector<std::string> names;
        for (const OptionDoc& option : command.options)
            if (!option.positional)
                for (const std::string& name : option.names) names.push_back(name);
        out << "        " << Quoted(command.path) << ") echo " << Quoted(Join(names)) << " ;;\n";
    }
    out << "    esac\n}\n"
        << "# What follows an option of a command: dir, file, any, choices (then the choices), or nothing\n"
        << "# for a flag. A command's positional value is given as the option \"\".\n"
        << "_word_duel_value() {\n    case \"$1|$2\" in\n";
    for (const CommandDoc& command : Commands())
        for (const OptionDoc& option : command.options) {
            // Indexed by the numeric value of Value, so the order must follow the enum: None, Any,
            // File, Folder, Choices. Adding or moving an enumerator means changing this array too.
            const char* kinds[] = {"", "any", "file", "dir", "choices"};
            const char* kind = kinds[static_cast<int>(option.Kind())];
            // A flag gets no arm, so _word_duel_value prints nothing for it. The walk tests for
            // exactly that emptiness to decide whether the next word is a value.
            if (!*kind)
                continue;
            std::string patterns;
            // The bar inside the quotes is a literal separator of command and option, while the
            // unquoted one between patterns means "or": 'save|-f' | 'save|--file'. A positional is
            // entered under an empty option name, as 'save|'. The conditional yields a temporary
            // vector, which the range-for keeps alive for the whole loop.
            for (const std::string& name : option.positional ? std::vector<std::string>{""} : option.names)
                patterns += (patterns.empty() ? "" : " | ") + Quoted(command.path + "|" + name);
            // Choices follow the word on the same line, so "en|ru" makes the function print
            // "choices en ru". Both shells match on "choices " and strip that prefix to get the
            // list.
            out << "        " << patterns << ") echo " << kind
                << (option.Kind() == Value::Choices ? " " + Quoted(option.Choices()) : std::string())
                << " ;;\n";
        }
    // The walk expects the words after the program name and before the one being completed. A word
    // following an option with a value is skipped first, so a value that happens to equal a
    // command name does not change the path. Spaces around both the list and the word stop "pa"
    // from matching "path". An option written with "=" carries its value already and skips
    // nothing. _word_duel_after stays set at the end only if the last word was an option still
    // waiting for its value.
    out << "    esac\n}\n"
        << "# Sets _word_duel_path to the command that the words before the cursor name, and\n"
        << "# _word_duel_after to the option whose value the cursor is at (empty: none).\n"
        << "_word_duel_walk() {\n"
        << "    local word kind\n"
        << "    _word_duel_path=\n"
        << "    _word_duel_after=\n"
        << "    for word in \"$@\"; do\n"
        << "        if [ -n \"$_word_duel_after\" ]; then\n"
        << "            _word_duel_after=\n"
        << "            continue\n"
        << "        fi\n"
        << "        case \" $(_word_duel_commands \"$_word_duel_path\") \" in\n"
        << "            *\" $word \"*)\n"
        << "                _word_duel_path=${_word_duel_path:+$_word_duel_path }$word\n"
        << "                continue ;;\n"
        << "        esac\n"
        << "        case \"$word\" in\n"
        << "            -*=*) ;;\n"
        << "            -*) [ -n \"$(_word_duel_value \"$_word_duel_path\" \"$word\")\" ] && "
           "_word_duel_after=$word ;;\n"
        << "        esac\n"
        << "    done\n"
        << "}\n";
    return out.str();
}

std::string Bash() {
    std::ostringstream out;
    // The slice starts at 1 and takes COMP_CWORD-1 words, which drops the program name and the
    // word under the cursor. Without a pending option, commands are offered first and the
    // positional's files are appended after them by mapfile -O. The choices arm may overwrite
    // COMPREPLY, because choices occur solely after an option, when it is still empty.
    out << "# bash completion for word-duel " << app::VERSION << ", made from its command line.\n"
        << ShellTables() << "_word_duel() {\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]} value\n"
        << "    _word_duel_walk \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"\n"
        << "    COMPREPLY=()\n"
        << "    if [ -n \"$_word_duel_after\" ]; then\n"
        << "        value=$(_word_duel_value \"$_word_duel_path\" \"$_word_duel_after\")\n"
        << "    elif [[ $cur == -* ]]; then\n"
        << "        mapfile -t COMPREPLY < <(compgen -W \"$(_word_duel_options \"$_word_duel_path\")\" -- "
           "\"$cur\")\n"
        << "        return\n"
        << "    else\n"
        << "        mapfile -t COMPREPLY < <(compgen -W \"$(_word_duel_commands \"$_word_duel_path\")\" -- "
           "\"$cur\")\n"
        << "        value=$(_word_duel_value \"$_word_duel_path\" \"\")\n"
        << "    fi\n"
        << "    case \"$value\" in\n"
        << "        dir) compopt -o filenames 2>/dev/null; mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < "
           "<(compgen -d -- \"$cur\") ;;\n"
        << "        file) compopt -o filenames 2>/dev/null; mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < "
           "<(compgen -f -- \"$cur\") ;;\n"
        << "        choices\\ *) mapfile -t COMPREPLY < <(compgen -W \"${value#choices }\" -- \"$cur\") ;;\n"
        << "    esac\n"
        << "}\n"
        << "complete -F _word_duel word-duel\n";
    return out.str();
}

std::string Zsh() {
    std::ostringstream out;
    // The #compdef tag has to be the very first line of the file, since zsh's compinit reads it
    // there to tie the script to the program.
    out << "#compdef word-duel\n"
        << "# zsh completion for word-duel " << app::VERSION << ", made from its command line.\n"
        << ShellTables()
        << "# The descriptions of a command's commands and options, as _describe takes them.\n"
        << "_word_duel_described() {\n    case \"$1\" in\n";
    for (const CommandDoc& command : Commands()) {
        std::vector<std::string> entries;
        // Entries have the form name:description, and each is quoted before joining so that spaces
        // in a description do not split it into several array elements.
        for (std::size_t i = 0; i < command.commands.size(); ++i)
            entries.push_back(Quoted(command.commands[i] + ":" + command.commandDescriptions[i]));
        std::vector<std::string> options;
        // An option with two names gives two entries with the same description, so either spelling
        // can be completed.
        for (const OptionDoc& option : command.options)
            if (!option.positional)
                for (const std::string& name : option.names)
                    options.push_back(Quoted(name + ":" + option.description));
        // The generated function sets arrays instead of printing, as a printed list would lose the
        // borders between descriptions. The caller declares them local, and zsh's dynamic scoping
        // lets the function fill them.
        out << "        " << Quoted(command.path) << ")\n"
            << "            _word_duel_command_list=(" << Join(entries) << ")\n"
            << "            _word_duel_option_list=(" << Join(options) << ") ;;\n";
    }
    // zsh counts words from 1, so 2 to CURRENT-1 are those between the program name and the
    // cursor. The walk must run before _word_duel_described, which needs the path it sets. The "="
    // in ${=value...} asks for splitting at spaces, which zsh does not do by itself; without it
    // "en ru" would be offered as one word.
    out << "    esac\n}\n"
        << "_word_duel() {\n"
        << "    local value _word_duel_path _word_duel_after\n"
        << "    local -a _word_duel_command_list _word_duel_option_list\n"
        << "    _word_duel_walk \"${(@)words[2,CURRENT-1]}\"\n"
        << "    _word_duel_described \"$_word_duel_path\"\n"
        << "    if [[ -n $_word_duel_after ]]; then\n"
        << "        value=$(_word_duel_value \"$_word_duel_path\" \"$_word_duel_after\")\n"
        << "    elif [[ $PREFIX == -* ]]; then\n"
        << "        _describe -t options option _word_duel_option_list\n"
        << "        return\n"
        << "    else\n"
        << "        (( ${#_word_duel_command_list} )) && _describe -t commands command "
           "_word_duel_command_list\n"
        << "        value=$(_word_duel_value \"$_word_duel_path\" \"\")\n"
        << "    fi\n"
        << "    case $value in\n"
        << "        dir) _directories ;;\n"
        << "        file) _files ;;\n"
        << "        choices\\ *) compadd -- ${=value#choices } ;;\n"
        << "    esac\n"
        << "}\n"
        << "_word_duel \"$@\"\n";
    return out.str();
}

std::string Fish() {
    const std::vector<CommandDoc> commands = Commands();
    std::ostringstream out;
    out << "# fish completion for word-duel " << app::VERSION << ", made from its command line.\n"
        << "function __word_duel_commands --description 'The commands of a command'\n"
        << "    switch \"$argv[1]\"\n";
    // The names are printed one a line because fish splits the output of a command substitution at
    // newlines, not at spaces. The `contains` test further on needs them as separate elements.
    for (const CommandDoc& command : commands)
        if (!command.commands.empty())
            out << "        case " << Quoted(command.path, true) << "\n            printf '%s\\n' "
                << Join(command.commands) << "\n";
    out << "    end\nend\n"
        << "function __word_duel_takes_value --description 'Whether an option of a command takes a value'\n"
        << "    switch \"$argv[1]|$argv[2]\"\n";
    // Fish needs just a yes or no here, as the kind of value is stated in the `complete` lines
    // instead. All patterns go into a single case, which fish lets take several.
    std::vector<std::string> patterns;
    for (const CommandDoc& command : commands)
        for (const OptionDoc& option : command.options)
            if (!option.positional && option.Kind() != Value::None)
                for (const std::string& name : option.names)
                    patterns.push_back(Quoted(command.path + "|" + name, true));
    // __word_duel_at repeats the walk for fish and succeeds when the path it reaches equals its
    // argument. With an empty path, "$path $word" begins with a space, which string trim removes
    // so that the result matches the stored form. The final `complete -f` turns file names off for
    // the program as a whole; the lines below turn them on again where they fit.
    out << "        case " << Join(patterns) << "\n            return 0\n    end\n    return 1\nend\n"
        << "function __word_duel_at --description 'Whether the words before the cursor name this command'\n"
        << "    set -l words (commandline -opc)\n"
        << "    set -e words[1]\n"
        << "    set -l path ''\n"
        << "    set -l skip 0\n"
        << "    for word in $words\n"
        << "        if test $skip = 1\n"
        << "            set skip 0\n"
        << "            continue\n"
        << "        end\n"
        << "        if contains -- $word (__word_duel_commands $path)\n"
        << "            set path (string trim -- \"$path $word\")\n"
        << "        else if __word_duel_takes_value $path $word\n"
        << "            set skip 1\n"
        << "        end\n"
        << "    end\n"
        << "    test \"$path\" = \"$argv[1]\"\n"
        << "end\n"
        << "complete -c word-duel -f\n";
    for (const CommandDoc& command : commands) {
        // Quoted twice, since the condition is itself fish code inside an argument: "save path"
        // becomes 'save path', and the whole is then '__word_duel_at \'save path\''.
        const std::string at = " -n " + Quoted("__word_duel_at " + Quoted(command.path, true), true);
        for (std::size_t i = 0; i < command.commands.size(); ++i)
            out << "complete -c word-duel" << at << " -a " << Quoted(command.commands[i], true) << " -d "
                << Quoted(command.commandDescriptions[i], true) << "\n";
        for (const OptionDoc& option : command.options) {
            std::string line = "complete -c word-duel" + at;
            // A positional has no name to complete, so the most it can do is let file names back
            // in with -F while its command is the current one.
            if (option.positional) {
                if (option.Kind() == Value::File)
                    out << line << " -F\n";
                continue;
            }
            // Fish wants names without their dashes: "--help" becomes " -l help" and "-h" becomes
            // " -s h". All names go on one line, so fish treats them as the same option.
            for (const std::string& name : option.names)
                line += name.starts_with("--") ? " -l " + name.substr(2) : " -s " + name.substr(1);
            // In fish -r demands a value and -x demands one while keeping file names out. Files
            // therefore use -r with -F to override the general -f, whereas the other kinds use -x.
            // The directory call is in single quotes so that it runs when the user completes, not
            // when the script is loaded.
            switch (option.Kind()) {
                case Value::None:
                    break;
                case Value::Any:
                    line += " -x";
                    break;
                case Value::File:
                    line += " -r -F";
                    break;
                case Value::Folder:
                    line += " -x -a '(__fish_complete_directories (commandline -ct))'";
                    break;
                case Value::Choices:
                    line += " -x -a " + Quoted(option.Choices(), true);
                    break;
            }
            out << line << " -d " << Quoted(option.description, true) << "\n";
        }
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: word-duel-docs man|bash|zsh|fish OUTPUT\n", stderr);
        return 2;
    }
    // The text is made in full before the output is opened, so an unknown kind returns 2 and
    // leaves an existing file as it was.
    const std::string kind = argv[1];
    std::string text;
    if (kind == "man")
        text = Man();
    else if (kind == "bash")
        text = Bash();
    else if (kind == "zsh")
        text = Zsh();
    else if (kind == "fish")
        text = Fish();
    else {
        std::fprintf(stderr, "word-duel-docs: no document '%s': man, bash, zsh or fish\n", kind.c_str());
        return 2;
    }
    // Opening empties an existing file. Binary mode keeps the newlines as they are on a platform
    // that would otherwise translate them.
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    // Closing comes before the test because buffered text may reach the disk only now; a failure
    // to flush, like an earlier failure to open or write, leaves the stream in a failed state that
    // the test then sees.
    out.close();
    if (!out) {
        std::fprintf(stderr, "word-duel-docs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
