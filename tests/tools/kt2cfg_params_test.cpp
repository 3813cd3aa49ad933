// kt2cfg params: one tab-separated line per parameter.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

// The system headers need not declare this variable, so it is declared here. It hands the test's
// own environment on to the program.
extern char** environ;

namespace kt2 {
namespace {

// The exit code stays -1 unless the program ran and ended normally, so a failed start cannot pass
// for success.
struct TParamsRun {
    int exitCode = -1;
    std::string out;
};

// Runs kt2cfg params with the arguments (stderr discarded); killed after 20 s.
TParamsRun RunParams(std::vector<std::string> args) {
    const std::string program = std::string(KT2_BINARY_DIR) + "/tools/kt2cfg/kt2cfg";
    args.insert(args.begin(), "params");
    // The array points into program and args and copies nothing, so neither may change until the
    // program has been spawned. The list ends with a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child in the order they are added: standard output goes to the
    // pipe, errors are discarded, and the read end, which only the parent needs, is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the write end. While it is open, the read loop would
    // not see the end of the output when the program exits.
    close(out[1]);
    TParamsRun run;
    if (rc != 0) {
        close(out[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool killed = false;
    // The output is read to its end before the exit status is collected. A full listing is far
    // larger than a pipe holds, so waiting for the exit first would leave the program stuck in a
    // write.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd fd{out[0], POLLIN, 0};
        // A timeout or an interrupted wait goes back to the top, where the time left is worked out
        // again and the kill is decided.
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[65536];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        run.out.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A run stopped at the limit reports -1, the same as one ended by a signal.
    run.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Empty fields are kept, so a line with two tabs side by side still has the right number of
// columns. The newline at the end of the text does not add an empty row.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        // The text after the last tab has no tab of its own to end it, so it is added outside the
        // loop.
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

TEST(Kt2cfgParamsTest, PrintsEveryParameterWithClassSizeDefaultAndName) {
    const TParamsRun run = RunParams({});
    ASSERT_EQ(run.exitCode, 0);
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 41486u);
    // Each row must carry its own position as its index. The lookups below depend on this when
    // they use the index to pick a row.
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 5u) << i;
        ASSERT_EQ(rows[i][0], std::to_string(i));
    }
    struct Row {
        int index;
        const char* className;
        const char* size;
        const char* value;
        // Null means that the name is not checked for this row.
        const char* name;
    };
    const Row expected[] = {
        {4, "TElementStorageByte", "1", "0", "Вид сезонного времени "},
        {30, "TElementStoragePassword", "8", "", "Пароль 1 уровня"},
        {389, "TElementStorageBoolean", "1", "false", "МЭК-Канал(1).10T.Маркер ~а.Активность"},
        {41424, "TElementStorageBoolean", "1", "true", "NTP.Контроль качества NTP-сервера разрешен"},
        {41435, "TElementStorageWord", "2", "14400", nullptr},
        {41436, "TElementStorageFloat", "4", "49.2", "Регистратор аварийных событий.F ~п ~н"},
        {41460, "TElementStorageFloat", "4", "1", "Регистратор аварийных событий.I~1 ~п ~н"},
        {41461, "TElementStorageFloat", "4", "200", "Регистратор аварийных событий.I~1 ~п ~в"},
        {41464, "TElementStorageFloat", "4", "0.02", nullptr},
    };
    for (const Row& e : expected) {
        const auto& row = rows[static_cast<size_t>(e.index)];
        EXPECT_EQ(row[1], e.className) << e.index;
        EXPECT_EQ(row[2], e.size) << e.index;
        EXPECT_EQ(row[3], e.value) << e.index;
        if (e.name) {
            EXPECT_EQ(row[4], e.name) << e.index;
        }
    }
}

// Valid selections are tried first, including 41485, the last index there is. The list of bad ones
// then starts with 41486, just past the end.
TEST(Kt2cfgParamsTest, SelectsAnIndexOrARangeAndRefusesBadOnes) {
    const auto one = Rows(RunParams({"--index", "41485"}).out);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0][0], "41485");
    const auto range = Rows(RunParams({"--range", "20819..20822"}).out);
    // Both ends belong to the range, so 20819..20822 gives four rows and the third one is
    // parameter 20821.
    ASSERT_EQ(range.size(), 4u);
    EXPECT_EQ(range[2][4].rfind("МЭК-Канал(2).", 0), 0u) << range[2][4];

    // The list covers an index outside the table, text that is not a number, a reversed range, a
    // wrong separator, a missing value and an unknown option. Each must end with code 2 and print
    // no rows, so a caller never takes part of a listing for a result.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--index", "41486"}, {"--index", "-1"}, {"--index", "x"}, {"--range", "5..4"},
             {"--range", "1-5"}, {"--index"}, {"--what"}}) {
        const TParamsRun run = RunParams(bad);
        EXPECT_EQ(run.exitCode, 2) << bad[0];
        EXPECT_TRUE(run.out.empty());
    }
}

}  // namespace
}  // namespace kt2
