#include "KitServer.h"
#include "ReportUsers.h"

#include "support/KitSite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace tamsel::server {
namespace {

// Counts the matches of a pattern in a text.
std::size_t Count(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// The reports pages as a browser renders them, behind a login.
TEST(ReportsBrowserTest, ShowsTheRowsFiltersAndChartOfTheStoredLogs) {
    const std::string chromium = "/usr/bin/chromium";
    if (!std::filesystem::exists(chromium)) {
        GTEST_SKIP() << "no browser";
    }
    test::TempDir work;
    const char* const people[][2] = {{"Ann", "ERROR"}, {"Bob", "3 files"}, {"Cy", "ERROR"}};
    int number = 0;
    for (const auto& [name, status] : people) {
        const std::time_t received = std::time(nullptr) - 90000 * number;
        std::tm local{};
        localtime_r(&received, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        work.write("reports/report-" + std::string(stamp) + "-" + std::to_string(++number) + ".txt",
                   std::string("$BEGIN Header\r\nFinal_status_message=\"") + status +
                       "\"\r\nOffice_version=\"16.0\"\r\n$BEGIN User\r\nname=\"" + name + "\"\r\n");
    }
    std::string why;
    ASSERT_TRUE(AddReportUser(work / "users", "ann", "secret", why));
    auto options = test::KitServing(work.path(), work / "reports");
    options.usersFile = work / "users";
    test::RunningKitServer server(options);
    ASSERT_TRUE(server.bound());
    const auto render = [&](const std::string& page) {
        const std::string command =
            chromium +
            " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
            "--disable-background-networking --disable-component-update --disable-sync "
            "--user-data-dir=" +
            work / "profile" +
            " --dump-dom 'http://ann:secret@127.0.0.1:" + std::to_string(server.port()) + page +
            "' 2>/dev/null";
        std::string dom;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t got = 0; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            dom.append(buffer, got);
        }
        if (pipe) {
            ::pclose(pipe);
        }
        return dom;
    };
    const std::string all = render("/tamsel_reports/");
    EXPECT_EQ(Count(all, "<tr><td>"), 3u);
    EXPECT_EQ(Count(all, "<rect class=\"failed\""), 2u);
    EXPECT_EQ(Count(all, "<title>16.0 100%</title>"), 1u);
    const std::string failed = render("/tamsel_reports/?outcome=failed&q=c");
    EXPECT_EQ(Count(failed, "<tr><td>"), 1u);
    EXPECT_EQ(Count(failed, "<td>Cy</td>"), 1u);
    EXPECT_EQ(Count(failed, "<option value=\"failed\" selected"), 1u);
    const std::string idle = render("/tamsel_reports/desktops?idle=1");
    EXPECT_EQ(Count(idle, "<tr><td>(Bob|Cy)</td>"), 2u);
    EXPECT_EQ(Count(idle, "<td>Ann</td>"), 0u);
}

}  // namespace
}  // namespace tamsel::server
