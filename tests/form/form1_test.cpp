// TForm1 without a toolkit, over controls that record what they are asked and a loop of calls
// for its window thread: the settings read at the start and kept, the rules of each run, the
// status line after each kind of end, and the menu's handlers.

#include "app/About.h"
#include "app/Form1.h"
#include "app/Form1Menu.h"
#include "app/Settings.h"
#include "core/RunState.h"
#include "platform/CallLoop.h"
#include "platform/path.h"
#include "platform/places.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/Form1Inspection.h"
#include "tests/support/RunCase.h"
#include "tests/support/System.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// Controls that keep what they are given, answer the dialog as told, and record the rest.
struct Controls : Form1Controls {
    std::string dirs[2];
    std::string edits[18];
    std::vector<StatusLine> statuses;
    std::vector<std::string> boxes, opened, messages;
    std::function<bool(RulesFields&)> dialog = [](RulesFields&) { return false; };
    std::function<void()> duringDialog = [] {};
    std::string openAnswer;
    bool closed = false;
    bool buttonsEnabled = true;
    bool countFirst = false;
    std::vector<TaskProgress> tasks;
    std::vector<RunEnd> ends;

    std::string ListDirectory(Side side) const override { return dirs[side == Side::Right]; }
    void MoveList(Side side, const std::string& dir) override { dirs[side == Side::Right] = dir; }
    void MoveListToChosenDrive(Side) override {}
    void ShowDriveOfList(Side) override {}
    bool CountFirstTicked() const override { return countFirst; }
    std::string EditText(int n) const override { return edits[n]; }
    void SetEditText(int n, const std::string& text) override { edits[n] = text; }
    void SetEditHint(int, const std::string&) override {}
    void SetGaugeProgress(int) override {}
    void SetGaugeMaxValue(int) override {}
    void EnableCompareButtons(bool enabled) override { buttonsEnabled = enabled; }
    void SetLogBoxesReadOnly(bool) override {}
    void FocusButton(int) override {}
    bool ButtonFocused(int) const override { return false; }
    void SetBusyPointer(bool) override {}
    void StartRefresh() override {}
    void StopRefresh() override {}
    void ShowErrorBox(const std::string& description) override { boxes.push_back(description); }
    void ShowStatus(const StatusLine& status) override { statuses.push_back(status); }
    bool ShowRulesDialog(RulesFields& fields) override {
        duringDialog();
        return dialog(fields);
    }
    std::string OpenDocument(const std::string& path) override {
        opened.push_back(path);
        return openAnswer;
    }
    void ShowMessageBox(const std::string& caption, const std::string& text) override {
        messages.push_back(caption + "|" + text);
    }
    void CloseWindow() override { closed = true; }
    void ShowTaskProgress(const TaskProgress& progress) override { tasks.push_back(progress); }
    void AnnounceRunEnd(const RunEnd& end) override { ends.push_back(end); }
};

// The window over two trees and a folder for its logs and its settings.
struct Window {
    RunCase c;
    CallLoop loop;
    Controls controls;
    std::unique_ptr<TForm1> form;
    std::string settings = c.logs.path("config/talvo.conf");

    Window() {
        controls.dirs[0] = c.left.root();
        controls.dirs[1] = c.right.root();
        controls.edits[1] = c.logs.path("talvo.log");
        controls.edits[4] = c.logs.path("talvo.err");
        Open();
    }
    // A new window, as the program starts again, over the same settings.
    void Open() {
        form.reset();
        form = std::make_unique<TForm1>(controls, loop);
        form->KeepSettingsIn(settings);
    }
    // A FULL COMPARE (or QUICK) to its end.
    void Run(bool quick = false) {
        quick ? form->Button2Click() : form->Button1Click();
        loop.RunUntil([&] { return !RunsOf(*form).Active(); });
        loop.RunUntil([&] { return !RunsOf(*form).HoldsWorker(); });
    }
    // The dialog answered with OK after set has changed its fields.
    void ChooseRules(const std::function<void(RulesFields&)>& set) {
        controls.dialog = [set](RulesFields& fields) {
            set(fields);
            return true;
        };
        form->ComparisonRulesClick();
    }
    const StatusLine& Status() const { return controls.statuses.back(); }
};

TEST(Form1Settings, AFirstStartHasTheDefaultsAndSaysWhereSettingsGo) {
    Window w;
    EXPECT_TRUE(Exact(RulesOf(*w.form)));
    EXPECT_FALSE(w.form->KeepLogNames());
    EXPECT_EQ(w.Status().rules, "Rules: exact");
    EXPECT_EQ(w.Status().run, "");
    EXPECT_EQ(w.Status().note,
              "Settings: " + w.settings + " does not exist yet: the defaults are used");
    EXPECT_EQ(ReadWholeFile(w.settings), "<missing>"); // nothing written until something changes
}

TEST(Form1Settings, AFileWrittenByHand) {
    Window w;
    w.c.logs.dir("config");
    w.c.logs.file("config/talvo.conf", "[Rules]\nTimeTolerance=2\nTimeShift=1\nExclude=*.tmp\n"
                                       "Exclude=*.bak\nExclude=cache/\n[Logs]\nKeepNames=yes\n"
                                       "ResultLog=/srv/check.log\nErrorLog=/srv/check.err\n");
    w.Open();
    EXPECT_EQ(w.Status().rules, "Rules: times within 2 s, shifts of 1 h, 3 exclusions");
    EXPECT_EQ(w.Status().note, "");
    EXPECT_TRUE(w.form->KeepLogNames());
    EXPECT_EQ(w.controls.edits[1], "/srv/check.log");
    EXPECT_EQ(w.controls.edits[4], "/srv/check.err");
}

// A damaged file: the defaults, and the note, and the start goes on; the file stays as it was
// until the user changes a setting.
TEST(Form1Settings, ADamagedFileGivesTheDefaultsAndANote) {
    Window w;
    w.c.logs.dir("config");
    const std::string damaged = "[Rules]\nTimeTolerance=2\n<<<<<<< merge\n";
    w.c.logs.file("config/talvo.conf", damaged);
    w.Open();
    EXPECT_TRUE(Exact(RulesOf(*w.form)));
    EXPECT_EQ(w.Status().note, "Settings: " + w.settings +
                                   ", line 3, is not a setting such as Key=value: the defaults "
                                   "are used");
    w.form->FormClose();
    EXPECT_EQ(w.c.logs.read("config/talvo.conf"), damaged);
    // Once the user chooses rules, the file holds them and the note has gone with the damage.
    w.ChooseRules([](RulesFields& f) { f.extra = true; });
    EXPECT_EQ(w.Status().note, "");
    EXPECT_TRUE(ReadSettingsFile(w.settings).notes.empty());
}

TEST(Form1Settings, ValuesOutOfRangeAreNotedAndTheRestKept) {
    Window w;
    w.c.logs.dir("config");
    w.c.logs.file("config/talvo.conf", "[Rules]\nTimeTolerance=100000\nIgnoreDirTimes=true\n");
    w.Open();
    EXPECT_EQ(w.Status().rules, "Rules: folder times ignored");
    EXPECT_EQ(w.Status().note,
              "Settings: " + w.settings +
                  ", line 2: Times within (seconds): a number of seconds from 0 to 86400, not "
                  "'100000'; ignored");
}

// OK keeps the rules, which the next start of the program has again.
TEST(Form1Settings, RulesChosenAreKept) {
    Window w;
    w.ChooseRules([](RulesFields& f) { ApplyPreset(Presets[1], f); });
    EXPECT_EQ(w.Status().rules, "Rules: times within 2 s, shifts of 1 h and 2 h, folder times "
                                "ignored");
    EXPECT_EQ(w.Status().note, ""); // the file exists now
    w.Open();
    EXPECT_EQ(w.Status().rules, "Rules: times within 2 s, shifts of 1 h and 2 h, folder times "
                                "ignored");
    EXPECT_EQ(w.Status().note, "");
    // Cancel changes nothing.
    w.controls.dialog = [](RulesFields& f) {
        f = RulesFields{};
        return false;
    };
    w.form->ComparisonRulesClick();
    EXPECT_EQ(RulesOf(*w.form).time.toleranceSeconds, 2);
}

TEST(Form1Settings, KeepLogNames) {
    Window w;
    w.form->KeepLogNamesClick();
    EXPECT_TRUE(w.form->KeepLogNames());
    w.controls.edits[1] = w.c.logs.path("renamed.log");
    w.form->FormClose(); // as the boxes hold them when the window closes
    w.controls.edits[1] = w.controls.edits[4] = "";
    w.Open();
    EXPECT_TRUE(w.form->KeepLogNames());
    EXPECT_EQ(w.controls.edits[1], w.c.logs.path("renamed.log"));
    EXPECT_EQ(w.controls.edits[4], w.c.logs.path("talvo.err"));
    // Switched off, the names are no longer in the file.
    w.form->KeepLogNamesClick();
    EXPECT_EQ(w.c.logs.read("config/talvo.conf").find("renamed.log"), std::string::npos);
    w.controls.edits[1] = "";
    w.Open();
    EXPECT_FALSE(w.form->KeepLogNames());
    EXPECT_EQ(w.controls.edits[1], "");
}

// Settings that cannot be written are a note, not a box, and the rules hold all the same.
TEST(Form1Settings, SettingsThatCannotBeWritten) {
    Window w;
    w.c.logs.file("blocker", "a file where the settings' folder would be");
    w.settings = w.c.logs.path("blocker/talvo.conf");
    w.Open();
    w.ChooseRules([](RulesFields& f) { f.extra = true; });
    EXPECT_TRUE(RulesOf(*w.form).extra);
    EXPECT_TRUE(AsWritten(w.Status().note).starts_with("Settings not kept: " + w.settings + ": "))
        << w.Status().note;
    EXPECT_TRUE(w.controls.boxes.empty());
}

// A window given no place keeps no settings and starts exact, as tests and benchmarks need.
TEST(Form1Settings, NoPlaceKeepsNone) {
    RunCase c;
    CallLoop loop;
    Controls controls;
    TForm1 form(controls, loop);
    form.KeepSettingsIn("");
    EXPECT_EQ(controls.statuses.back().note,
              "Settings: this system names no folder for them; none are kept");
    EXPECT_TRUE(Exact(RulesOf(form)));
}

// Each run takes the rules chosen before it starts; OK during a run is for the next one.
TEST(Form1Runs, TheRulesOfEachRun) {
    Window w;
    w.c.left.file("a", "1");
    w.c.right.file("a", "2");
    w.ChooseRules([](RulesFields& f) { f.ignoreDirTimes = true; });
    w.form->Button1Click();
    ASSERT_TRUE(RunsOf(*w.form).Active());
    EXPECT_TRUE(RunState.Rules.ignoreDirTimes);
    EXPECT_EQ(w.Status().run, "FULL COMPARE running");
    w.ChooseRules([](RulesFields& f) { f.timeTolerance = std::string("2"); });
    EXPECT_FALSE(TimeRulesActive(RunState.Rules.time)) << "the rules of a run under way changed";
    EXPECT_EQ(w.Status().rules, "Rules: folder times ignored; from the next run: times within 2 "
                                "s, folder times ignored");
    w.loop.RunUntil([&] { return !RunsOf(*w.form).Active(); });
    EXPECT_EQ(w.Status().rules, "Rules: times within 2 s, folder times ignored");
    w.loop.RunUntil([&] { return !RunsOf(*w.form).HoldsWorker(); });
    w.Run();
    EXPECT_EQ(RunState.Rules.time.toleranceSeconds, 2);
}

// Three differences and an error line.
void PlantDifferences(RunCase& c) {
    c.left.file("differs", "1");
    c.right.file("differs", "2");
    c.left.file("missing", "x");
    c.left.fifo("unreadable");
    c.right.file("unreadable", "");
}

TEST(Form1Runs, HowEachRunEnded) {
    Window w;
    PlantDifferences(w.c);
    w.Run();
    const std::string& run = w.Status().run;
    EXPECT_TRUE(run.starts_with("Completed in ")) << run;
    EXPECT_TRUE(run.ends_with(" s: 3 differences, 1 error")) << run;
    EXPECT_EQ(w.Status().note, "");

    // STOP before the run ends.
    w.form->Button1Click();
    w.form->Button3Click();
    w.loop.RunUntil([&] { return !RunsOf(*w.form).HoldsWorker(); });
    EXPECT_EQ(w.Status().run, "Stopped");

    // A log that fills up: the run fails, its box shows once, and the line says why.
    SetWriteFault(w.controls.edits[1], 0, Codes.diskFull);
    w.Run();
    ASSERT_EQ(w.controls.boxes.size(), 1u);
    EXPECT_EQ(w.Status().run, "Failed: " + w.controls.boxes[0]);
    SetWriteFault("", 0, 0);

    // A start refused: no run, the box, and the line.
    w.controls.dirs[1] = w.c.left.root();
    w.form->Button2Click();
    ASSERT_EQ(w.controls.boxes.size(), 2u);
    EXPECT_EQ(w.Status().run, "Not started: " + w.controls.boxes[1]);
    EXPECT_TRUE(w.controls.buttonsEnabled);
}

std::string TaskText(const TaskProgress& t) {
    using enum TaskProgress::State;
    const char* state = t.state == None            ? "none"
                        : t.state == Indeterminate ? "indeterminate"
                        : t.state == Normal        ? "normal"
                                                   : "failed";
    return std::string(state) + " " + std::to_string(t.percent);
}

// What the tasks' progress went through, and the last run's end as told outside the window.
struct Outside {
    std::vector<std::string> tasks;
    std::string end;
};

Outside TakeOutside(Controls& controls) {
    Outside outside;
    for (const TaskProgress& t : controls.tasks)
        outside.tasks.push_back(TaskText(t));
    outside.end = controls.ends.empty() ? "<none>" : controls.ends.back().text;
    EXPECT_LE(controls.ends.size(), 1u) << "one end a run";
    controls.tasks.clear();
    controls.ends.clear();
    return outside;
}

// The progress outside the window: without a total it shows only that the run goes on, with
// one the percent as the gauge has it; red after a failure, until the next run starts.
TEST(Form1Runs, WhatTheDesktopShowsOfEachRun) {
    Window w;
    PlantDifferences(w.c);
    w.c.left.file("big", std::string(1 << 20, 'b'));
    w.c.right.file("big", std::string(1 << 20, 'b'));
    w.Run();
    Outside o = TakeOutside(w.controls);
    EXPECT_EQ(o.tasks, (std::vector<std::string>{"indeterminate 0", "none 0"}));
    EXPECT_EQ(o.end, "Completed: 3 differences, 1 error");

    w.controls.countFirst = true;
    w.Run();
    o = TakeOutside(w.controls);
    ASSERT_GE(o.tasks.size(), 3u);
    EXPECT_EQ(o.tasks.front(), "normal 0");
    EXPECT_EQ(o.tasks[o.tasks.size() - 2], "normal 100");
    EXPECT_EQ(o.tasks.back(), "none 0");
    EXPECT_EQ(o.end, "Completed: 3 differences, 1 error");

    w.controls.countFirst = false;
    w.form->Button1Click();
    w.form->Button3Click();
    w.loop.RunUntil([&] { return !RunsOf(*w.form).HoldsWorker(); });
    o = TakeOutside(w.controls);
    EXPECT_EQ(o.tasks, (std::vector<std::string>{"indeterminate 0", "none 0"}));
    EXPECT_EQ(o.end, "Stopped");

    SetWriteFault(w.controls.edits[1], 0, Codes.diskFull);
    w.Run();
    o = TakeOutside(w.controls);
    EXPECT_EQ(o.tasks, (std::vector<std::string>{"indeterminate 0", "failed 100"}));
    ASSERT_EQ(w.controls.boxes.size(), 1u);
    EXPECT_EQ(o.end, "Failed: " + w.controls.boxes[0]);

    // Pre-counted, the red stays at the percent the run reached.
    w.controls.countFirst = true;
    w.Run();
    o = TakeOutside(w.controls);
    ASSERT_GE(o.tasks.size(), 2u);
    EXPECT_EQ(o.tasks.back(), "failed " + o.tasks[o.tasks.size() - 2].substr(7));
    EXPECT_TRUE(o.tasks[o.tasks.size() - 2].starts_with("normal ")) << o.tasks.back();
    SetWriteFault("", 0, 0);

    // A refused start changes nothing outside: the last run's red stays.
    w.controls.dirs[1] = w.c.left.root();
    w.form->Button2Click();
    o = TakeOutside(w.controls);
    EXPECT_EQ(o.tasks, std::vector<std::string>{});
    EXPECT_EQ(o.end, "<none>");
}

// A drive that cannot be entered during a run is the drive's failure, not the run's.
TEST(Form1Runs, ABoxOfTheWindowsOwnIsNotTheRunsFailure) {
    Window w;
    w.c.left.file("a", "1");
    w.c.right.file("a", "1");
    w.form->Button1Click();
    w.form->ShowError("some failure of the run"); // what the worker reports
    w.loop.RunUntil([&] { return !RunsOf(*w.form).HoldsWorker(); });
    EXPECT_EQ(w.Status().run, "Failed: some failure of the run");
    w.Run();
    EXPECT_TRUE(w.Status().run.starts_with("Completed in ")) << w.Status().run;
}

TEST(Form1Menu, OpenTheLogs) {
    Window w;
    w.form->OpenResultLogClick(); // no run has written it
    EXPECT_TRUE(w.controls.opened.empty());
    EXPECT_EQ(AsWritten(w.Status().note),
              w.c.logs.path("talvo.log") + ": no such file yet; a run writes it");
    w.Run();
    w.form->OpenResultLogClick();
    w.form->OpenErrorLogClick();
    for (std::string& path : w.controls.opened)
        path = AsWritten(path);
    EXPECT_EQ(w.controls.opened,
              (std::vector<std::string>{w.c.logs.path("talvo.log"), w.c.logs.path("talvo.err")}));
    EXPECT_EQ(w.Status().note, "");
    w.controls.openAnswer = "no program";
    w.form->OpenErrorLogClick();
    EXPECT_EQ(w.Status().note, "no program");
    w.controls.edits[4] = "";
    w.form->OpenErrorLogClick();
    EXPECT_EQ(w.Status().note, "The Error Log File box names no file");
    w.controls.edits[4] = w.c.logs.root();
    w.form->OpenErrorLogClick();
    EXPECT_EQ(AsWritten(w.Status().note), w.c.logs.root() + ": a folder, not a log");
    EXPECT_EQ(w.controls.opened.size(), 3u);
}

// A relative name is the log a run writes: in the folder the program started in.
TEST(Form1Menu, ARelativeLogNameFromTheStartingFolder) {
    Window w;
    w.controls.edits[1] = "talvo-form1-test-no-such.log";
    w.form->OpenResultLogClick();
    EXPECT_EQ(w.Status().note,
              FullPath("talvo-form1-test-no-such.log") + ": no such file yet; a run writes it");
}

TEST(Form1Menu, HelpAndExit) {
    Window w;
    w.form->AboutTalvoClick();
    ASSERT_EQ(w.controls.messages.size(), 1u);
    EXPECT_EQ(w.controls.messages[0], std::string("About TALVO|") + AboutText());
    EXPECT_TRUE(AboutText().starts_with("TALVO 2.0\n")) << AboutText();
    EXPECT_NE(AboutText().find("\nBuilt 20"), std::string::npos) << AboutText();
    // The licence as LICENSE words it: its name, its copyright line and its terms.
    for (const char* text : {"\nCopyright (c) 2026 The TALVO developers\nLicence: MIT\n\n",
                             "\nPermission is hereby granted, free of charge,",
                             "\nTHE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY"})
        EXPECT_NE(AboutText().find(text), std::string::npos) << text << " in\n" << AboutText();
    EXPECT_TRUE(AboutText().ends_with("DEALINGS IN THE\nSOFTWARE.\n")) << AboutText();
    w.form->UsingTalvoClick(); // the test program has no guide beside it
    if (GuidePath().empty()) {
        EXPECT_EQ(w.Status().note, "The guide is not installed with TALVO");
    }
    w.form->ExitClick();
    EXPECT_TRUE(w.controls.closed);
}

// Every item has one access key, no two alike in a menu, nor among the menus.
TEST(Form1Menu, AccessKeys) {
    const auto key = [](const char* caption) {
        const std::string text = caption;
        EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 1) << caption;
        return AccessKeyOf(caption);
    };
    std::set<char> menus;
    for (const form::Menu& menu : form::MenuBar) {
        EXPECT_TRUE(menus.insert(key(menu.caption)).second) << menu.caption;
        std::set<char> items;
        for (const form::MenuItem& item : menu.items)
            EXPECT_TRUE(items.insert(key(item.caption)).second) << item.caption;
    }
    EXPECT_EQ(MenuPathOf(&TForm1::ComparisonRulesClick), "Options > Comparison Rules");
    EXPECT_EQ(MenuPathOf(&TForm1::OpenErrorLogClick), "File > Open Error Log");
}

} // namespace
