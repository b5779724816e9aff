// The example command lines of README.md and tesmcon(1), read from the
// documents themselves, each run on the built tesmcon and held to the outcome
// the document writes beside it. The convention (HACKING.md): in the README a
// fenced block opened by "```sh tesmcon-examples", in the man page the .EX
// blocks of its EXAMPLES section; each line `tesmcon ARGUMENTS # OUTCOME`
// (the outcome may stand alone on the next line), the outcome either
// `"NAME": S s, R Hz, B-bit mono|stereo, N bytes` or `MESSAGE, no file`.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run.h"
#include "wave_file_model.h"

namespace tesm::test {
namespace {

struct Outcome {
    bool made = false;
    // A file made:
    std::string name;
    std::uint32_t seconds = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::uint16_t channels = 0;
    std::uint64_t bytes = 0;
    // A refusal: the message, byte for byte.
    std::string message;
};

struct Example {
    std::string line;  // as the document writes it
    std::vector<std::string> arguments;
    std::optional<Outcome> outcome;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lines of the README's fenced blocks opened by "```sh tesmcon-examples".
std::vector<std::string> ReadmeExampleLines(const std::string& text) {
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        if (!inside) {
            inside = line == "```sh tesmcon-examples";
        } else if (line.starts_with("```")) {
            inside = false;
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

// The man page's few escapes that an example line uses, as a reader sees them.
std::string Unescaped(std::string line) {
    const std::pair<std::string, std::string> escapes[] = {
        {"\\-", "-"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\e", "\\"}};
    for (const auto& [escape, shown] : escapes) {
        for (std::size_t at = line.find(escape); at != std::string::npos;
             at = line.find(escape, at + shown.size())) {
            line.replace(at, escape.size(), shown);
        }
    }
    return line;
}

// The lines of the .EX blocks of the man page's EXAMPLES section.
std::vector<std::string> ManPageExampleLines(const std::string& text) {
    std::vector<std::string> lines;
    bool inSection = false;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        if (line.starts_with(".SH")) {
            inSection = line == ".SH EXAMPLES";
        } else if (inSection && line == ".EX") {
            inside = true;
        } else if (line == ".EE") {
            inside = false;
        } else if (inside) {
            lines.push_back(Unescaped(line));
        }
    }
    return lines;
}

std::uint64_t Number(const std::string& digits) {
    std::string plain;
    for (const char c : digits) {
        if (c != ',') {
            plain += c;
        }
    }
    return std::stoull(plain);
}

std::optional<Outcome> ParseOutcome(const std::string& text) {
    static const std::regex made(
        R"re("(.*)": ([0-9,]+) s, ([0-9,]+) Hz, (8|16)-bit (mono|stereo), ([0-9,]+) bytes)re");
    static const std::regex refused(R"re((.+), no file)re");
    std::smatch match;
    Outcome outcome;
    if (std::regex_match(text, match, made)) {
        outcome.made = true;
        outcome.name = match[1];
        outcome.seconds = static_cast<std::uint32_t>(Number(match[2]));
        outcome.rate = static_cast<std::uint32_t>(Number(match[3]));
        outcome.bits = match[4] == "8" ? 8 : 16;
        outcome.channels = match[5] == "mono" ? 1 : 2;
        outcome.bytes = Number(match[6]);
        return outcome;
    }
    if (std::regex_match(text, match, refused)) {
        outcome.message = match[1];
        for (std::size_t at = outcome.message.find("\\a"); at != std::string::npos;
             at = outcome.message.find("\\a", at)) {
            outcome.message.replace(at, 2, "\a");  // the bell, written \a as in the messages table
        }
        return outcome;
    }
    return std::nullopt;
}

// Splits a command line as the shell does for the quoting an example uses
// ('…' and "…"); the text after an unquoted "#" is the outcome. A character
// the shell would act on unquoted makes the line unusable: the example must
// pass exactly these arguments. Returns false for such a line.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& comment) {
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                word += c;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            comment = Trimmed(line.substr(i + 1));
            return true;
        } else if (std::string_view("*?[$`\\;|&<>(){}~").find(c) != std::string_view::npos) {
            return false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return quote == 0;
}

// The examples of the lines given; a line that follows the convention in no
// way is reported as a failure.
std::vector<Example> ParseExamples(const std::vector<std::string>& lines) {
    std::vector<Example> examples;
    for (const std::string& line : lines) {
        std::vector<std::string> words;
        std::string comment;
        if (!SplitLine(line, words, comment)) {
            ADD_FAILURE() << "an example line the shell would read otherwise: " << line;
            continue;
        }
        if (words.empty() && comment.empty()) {
            continue;
        }
        if (words.empty() && !examples.empty() && !examples.back().outcome) {
            examples.back().outcome = ParseOutcome(comment);
            if (!examples.back().outcome) {
                ADD_FAILURE() << "an outcome not in the examples' form: " << line;
            }
            continue;
        }
        if (words.empty() || words.front() != "tesmcon") {
            ADD_FAILURE() << "an example line that does not run tesmcon: " << line;
            continue;
        }
        Example example{line, {words.begin() + 1, words.end()}, std::nullopt};
        if (!comment.empty()) {
            example.outcome = ParseOutcome(comment);
            if (!example.outcome) {
                ADD_FAILURE() << "an outcome not in the examples' form: " << line;
            }
        }
        examples.push_back(example);
    }
    return examples;
}

std::size_t EntryCount(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

void RunEach(const std::vector<Example>& examples) {
    for (const Example& example : examples) {
        SCOPED_TRACE(example.line);
        if (!example.outcome) {
            ADD_FAILURE() << "the example says nothing of its outcome";
            continue;
        }
        const Outcome& said = *example.outcome;
        const ScratchFolder folder;
        const ProgramResult run = RunTesmcon(example.arguments, folder.path());
        if (!said.made) {
            ExpectFailure(run, said.message);
            EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
            continue;
        }
        ExpectSuccess(run);
        ExpectWaveFile(folder / said.name, said.channels, said.bits, said.rate, said.seconds);
        EXPECT_EQ(ReadBytes(folder / said.name).size(), said.bytes) << "the size said";
        EXPECT_EQ(EntryCount(folder.path()), 1u) << "only " << said.name << " is made";
    }
}

TEST(ReadmeExamplesTest, ReadmeExamplesDoWhatItSays) {
    const std::vector<Example> examples = ParseExamples(ReadmeExampleLines(ReadBytes(README_PATH)));
    ASSERT_FALSE(examples.empty()) << "no examples found in " << README_PATH;
    RunEach(examples);
}

TEST(ReadmeExamplesTest, ManPageExamplesDoWhatItSays) {
    const std::vector<Example> examples =
        ParseExamples(ManPageExampleLines(ReadBytes(MAN_PAGE_PATH)));
    ASSERT_FALSE(examples.empty()) << "no examples found in " << MAN_PAGE_PATH;
    RunEach(examples);
}

// The README's name limit: a name component of 255 bytes is made, one of
// 256 refused by the file system.
TEST(ReadmeExamplesTest, NameComponentUpToTheFileSystemsLimit) {
    const std::string longest(255, 'n');
    {
        const ScratchFolder folder;
        ExpectSuccess(RunTesmcon({"-s", "1", longest}, folder.path()));
        ExpectWaveFile(folder / longest, 1, 8, 8000, 1);
    }
    const ScratchFolder folder;
    ExpectFailure(RunTesmcon({"-s", "1", longest + "n"}, folder.path()), "open error!\a");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace tesm::test
