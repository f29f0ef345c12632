/*
 * Feeds argument lists to ParseRunnerOptions and checks the two parts of its result, the filled
 * options and the error text. An accepted line leaves the error empty; a rejected one must name
 * its problem in the error. The tests share no state and start neither engine nor window, so each
 * case stands alone.
 */
#include <gtest/gtest.h>

#include "app/runner/RunnerOptions.h"

using runner::AdsMode;
using runner::ParseRunnerOptions;

namespace {

// All options stand in one line, so one that swallowed its neighbour's value would show up.
// Challenge 0 is a valid index, not a sign for "none given".
TEST(RunnerOptions, ReadsTheHeadlessContract) {
    auto r = ParseRunnerOptions({"--headless", "--data-dir", "/tmp/d", "--documents", "docs", "--seed", "42",
                                 "--ads", "skip", "--autoplay", "--levels", "7", "--challenge", "0",
                                 "--trace", "t.jsonl"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.documentsDir, "docs");
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.ads, AdsMode::Skip);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.levels, 7);
    EXPECT_EQ(r.options.challenge, 0);
    EXPECT_EQ(r.options.tracePath, "t.jsonl");
}

// The word after --autoplay is taken only if it is a mode: in "--autoplay --levels 3" the next
// argument must remain an option of its own. In the last case --levels comes first, so whether
// --autoplay is present can be judged only after the whole line is read.
TEST(RunnerOptions, AutoplayTakesTheRandomPlayerAsItsOptionalMode) {
    struct Case { std::vector<std::string> args; bool random; int levels; };
    for (const Case& c : std::vector<Case>{{{"--autoplay", "random", "--levels", "3"}, true, 3},
                                           {{"--autoplay", "--levels", "3"}, false, 3},
                                           {{"--levels", "3", "--autoplay"}, false, 3}}) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        auto r = ParseRunnerOptions(c.args);
        ASSERT_EQ(r.error, "");
        EXPECT_TRUE(r.options.autoplay);
        EXPECT_EQ(r.options.randomPlayer, c.random);
        EXPECT_EQ(r.options.levels, c.levels);
    }
}

TEST(RunnerOptions, ReadsTheWindowOptions) {
    auto r = ParseRunnerOptions({"--screenshot", "a.png", "--frames", "30", "--size", "720x1280", "--software",
                                 "--frame-log", "f.txt"});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.screenshotPath, "a.png");
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_EQ(r.options.width, 720);
    EXPECT_EQ(r.options.height, 1280);
    EXPECT_TRUE(r.options.software);
    EXPECT_EQ(r.options.frameLogPath, "f.txt");
    // An empty line is valid input and shows the defaults.
    EXPECT_FALSE(ParseRunnerOptions({}).options.software);
    EXPECT_FALSE(ParseRunnerOptions({}).options.verbose) << "debug lines only when asked for";
    EXPECT_TRUE(ParseRunnerOptions({"--verbose"}).options.verbose);
}

// Only a part of each message is compared, so the wording around it may change.
TEST(RunnerOptions, RejectsWhatItCannotUnderstand) {
    struct Case { std::vector<std::string> args; std::string errorPart; };
    // Numbers must be read to their end and fit their type: "12abc" and a value of twenty digits
    // are both refused. "10x10" has the right form but is still refused as a size.
    for (const Case& c : std::vector<Case>{
             {{"--levels"}, "needs a value"},
             {{"--levels", "0"}, "positive integer"},
             {{"--levels", "12abc"}, "positive integer"},
             {{"--levels", "99999999999999999999"}, "positive integer"},
             {{"--seed", "-1"}, "non-negative"},
             {{"--ads", "always"}, "none, watch or skip"},
             {{"--challenge", "-3"}, "non-negative"},
             {{"--size", "540by960"}, "WIDTHxHEIGHT"},
             {{"--size", "10x10"}, "WIDTHxHEIGHT"},
             {{"--data-dir", ""}, "needs a folder"},
             {{"--wat"}, "unknown option"},
             {{"--headless", "--screenshot", "a.png"}, "need the window"},
             {{"--headless", "--software"}, "need the window"},
             {{"--headless", "--frame-log", "f.txt"}, "need the window"},
             {{"--frame-log"}, "needs a value"},
             {{"--levels", "3"}, "needs --autoplay"},
         }) {
        auto r = ParseRunnerOptions(c.args);
        // An accepted line has an empty error, in which no part is found, so it fails here as
        // well.
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.args[0] << " gave: " << r.error;
    }
}

}  // namespace
