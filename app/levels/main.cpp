// quillmarch-levels: checks, solves and summarises level documents.
#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/config/RemoteConfig.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "game/data/ConfigDocuments.h"
#include "game/data/LevelDocument.h"
#include "tools/levels/LevelChecker.h"
#include "tools/levels/LevelGenerator.h"
#include "tools/levels/LevelStats.h"

namespace {

// Returns the exit status, so that callers can write return Usage(). Status 2 means wrong
// arguments or a file that cannot be read or written; 1 is kept for a check that finds an unsound
// level.
int Usage() {
    std::fputs(
        "usage: quillmarch-levels check FILE [--challenge] [--json]\n"
        "       quillmarch-levels stats FILE [--challenge] [--title TEXT]\n"
        "       quillmarch-levels generate [--challenge] [--seed N]\n"
        "       quillmarch-levels docs LEVEL_FILE CHALLENGE_FILE ITEM_FILE WHEEL_FILE\n"
        "                              (writes docs/levels.md to stdout)\n"
        "       quillmarch-levels plot LEVEL_FILE CHALLENGE_FILE OUT.png   (the page's curve)\n",
        stderr);
    return 2;
}

// The text of FILE within the documents' bound; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& text) {
    // No reason is asked for, since the caller prints its own message.
    auto read = engine::AtomicFile::Read(path, engine::RemoteConfig::kMaxDocumentBytes, nullptr);
    if (!read) return false;
    text = std::move(*read);
    return true;
}

// Reads and parses FILE; prints the one-line error and returns false when it cannot. The game
// reads a level document only up to its bound, and so does the tool.
bool Load(const std::string& path, LevelDocument& doc) {
    std::string why;
    auto text = engine::AtomicFile::Read(path, engine::RemoteConfig::kMaxDocumentBytes, &why);
    if (!text) {
        // A read that fails without giving a reason is reported as a missing file.
        std::fprintf(stderr, "%s\n", why.empty() ? (path + ": no such file").c_str() : why.c_str());
        return false;
    }
    doc = LevelDocument::Parse(*text);
    // Parse reports bad text through readable and error, so doc has been overwritten even when
    // this returns false.
    if (!doc.readable) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), doc.error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string cmd = args[0];
    bool challenge = false, json = false;
    std::string file, title;
    std::vector<std::string> more;  // the further files of docs and plot
    uint32_t seed = 1;
    // Options may stand anywhere after the command and are accepted for each command, even one
    // that does not use them.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--challenge") {
            challenge = true;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--title" && i + 1 < args.size()) {
            // Takes the next argument as the value, whatever it looks like. A trailing --title has
            // no next argument, fails the bound test above and ends as an unknown option.
            title = args[++i];
        } else if (a == "--seed" && i + 1 < args.size()) {
            try {
                seed = static_cast<uint32_t>(std::stoul(args[++i]));
            } catch (const std::exception&) {
                // The index had already moved on when stoul threw, so args[i] is the rejected
                // value and not the option's name.
                std::fprintf(stderr, "--seed needs a whole number, not \"%s\"\n", args[i].c_str());
                return 2;
            }
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return Usage();
        } else if (file.empty()) {
            // The first bare word is the main file. docs takes three more and plot two; for the
            // other commands a second bare word is a usage error.
            file = a;
        } else if ((cmd == "docs" && more.size() < 3) || (cmd == "plot" && more.size() < 2)) {
            more.push_back(a);
        } else {
            return Usage();
        }
    }

    if (cmd == "check") {
        if (file.empty()) return Usage();
        LevelDocument doc;
        if (!Load(file, doc)) return 2;
        bool all = true;
        for (const auto& r : levels::LevelChecker::CheckDocument(doc, challenge)) {
            // One unsound level settles the exit status, but the loop goes on so that each result
            // is still printed.
            all = all && r.Sound();
            std::cout << (json ? levels::LevelChecker::FormatJson(r)
                               : levels::LevelChecker::FormatLine(r))
                      << '\n';
        }
        return all ? 0 : 1;
    }
    if (cmd == "stats") {
        if (file.empty()) return Usage();
        LevelDocument doc;
        if (!Load(file, doc)) return 2;
        std::cout << levels::LevelStats::Table(doc, title.empty() ? file : title, challenge);
        return 0;
    }
    if (cmd == "docs") {
        if (file.empty() || more.size() != 3) return Usage();
        LevelDocument main, challenges;
        // The main levels are loaded first and the challenges second, the order the usage text
        // gives. A failed load has already printed its reason.
        if (!Load(file, main) || !Load(more[0], challenges)) return 2;
        std::string text, error;
        std::vector<ItemData> items;
        std::vector<LuckyWheelReward> wheel;
        // When ReadFile fails, ParseItems is not called and error is still empty, which is why the
        // message falls back to "cannot be read".
        if (!ReadFile(more[1], text) || !ConfigDocuments::ParseItems(text, items, error)) {
            std::fprintf(stderr, "%s: %s\n", more[1].c_str(), error.empty() ? "cannot be read" : error.c_str());
            return 2;
        }
        if (!ReadFile(more[2], text) || !ConfigDocuments::ParseLuckyWheel(text, wheel, error)) {
            std::fprintf(stderr, "%s: %s\n", more[2].c_str(), error.empty() ? "cannot be read" : error.c_str());
            return 2;
        }
        // Page is only handed the picture's name; the picture itself is written by a separate run
        // of the plot command.
        std::cout << levels::LevelStats::Page(main, challenges, items, wheel, "levels-curve.png");
        return 0;
    }
    if (cmd == "plot") {
        if (file.empty() || more.size() != 2) return Usage();
        LevelDocument main, challenges;
        if (!Load(file, main) || !Load(more[0], challenges)) return 2;
        // The picture is complete in memory before the output file is opened, and opening it
        // truncates whatever was there.
        const auto png = levels::LevelStats::Plot(main, challenges);
        std::ofstream out(more[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // The flush pushes buffered bytes out, so a late write error shows here. A failed open
        // shows here too, because the stream stays in its failed state.
        if (png.empty() || !out.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", more[1].c_str());
            return 2;
        }
        return 0;
    }
    if (cmd == "generate") {
        // generate reads no file, so a bare word is an error. Without --seed the seed is 1, so
        // repeated runs start from the same one.
        if (!file.empty()) return Usage();
        std::cout << levels::LevelGenerator::Document(challenge, seed) << '\n';
        return 0;
    }
    // An unknown command is noticed only here, after its arguments have been parsed.
    return Usage();
}
