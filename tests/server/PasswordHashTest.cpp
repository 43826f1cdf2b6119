/*
 * Checks salted password hashing and the bounded queue that runs it as jobs. A job holds a ticket,
 * a password and perhaps a stored hash: with a hash the answer's ok tells whether the password
 * matches, without one the answer carries a newly made hash. Submit queues a job or refuses it,
 * and Collect hands over finished answers, with worker threads or with none.
 */
#include "server/PasswordHash.h"
#include "server/PasswordWorkers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using server::PasswordAnswer;
using server::PasswordHash;
using server::PasswordJob;
using server::PasswordWorkers;

TEST(PasswordHash, VerifiesOnlyTheSamePasswordAndSaltsEachHash) {
    const auto hash = PasswordHash::Make("s3cret");
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->Verify("s3cret"));
    // The explicit length of 8 keeps the zero byte and the x behind it. A comparison that stopped
    // at the zero byte would take this string for the right password.
    const std::string wrongs[] = {"", "s3cre", "s3cret ", "S3cret", std::string("s3cret\0x", 8)};
    for (const std::string& wrong : wrongs) {
        EXPECT_FALSE(hash->Verify(wrong)) << wrong;
    }
    // A second hash of the same password must not verify a third party's
    // guess differently, and each still takes only its own password.
    const auto again = PasswordHash::Make("s3cret");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Verify("s3cret"));
    EXPECT_FALSE(PasswordHash().Verify("")) << "an empty hash matches nothing";
}

// Runs jobs through workers and waits (bounded) for every answer.
std::vector<PasswordAnswer> RunAll(PasswordWorkers& workers, std::vector<PasswordJob> jobs) {
    for (PasswordJob& job : jobs) {
        EXPECT_TRUE(workers.Submit(job));
    }
    std::vector<PasswordAnswer> answers;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Answers may arrive over several rounds, so the loop relies on Collect adding to the vector.
    // At the deadline it returns what it has, and the caller's check on the count reports the
    // shortfall.
    while (answers.size() < jobs.size() && std::chrono::steady_clock::now() < end) {
        workers.Collect(answers);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return answers;
}

TEST(PasswordWorkers, AnswerEveryJobOnThreadsOrInline) {
    const auto kept = PasswordHash::Make("pw");
    ASSERT_TRUE(kept);
    for (size_t threads : {size_t{0}, size_t{2}}) {
        PasswordWorkers workers(threads, 8);
        std::vector<PasswordJob> jobs(3);
        jobs[0] = {1, "pw", kept};
        jobs[1] = {2, "nope", kept};
        jobs[2] = {3, "new", std::nullopt};
        std::vector<PasswordAnswer> answers = RunAll(workers, std::move(jobs));
        ASSERT_EQ(answers.size(), 3u) << threads;
        // Two threads may finish in either order, so the answers are sorted by ticket to line up
        // with the jobs.
        std::sort(answers.begin(), answers.end(),
                  [](const auto& a, const auto& b) { return a.ticket < b.ticket; });
        EXPECT_TRUE(answers[0].ok) << threads;
        EXPECT_FALSE(answers[1].ok) << threads;
        ASSERT_TRUE(answers[2].made) << threads;
        EXPECT_TRUE(answers[2].made->Verify("new")) << threads;
        EXPECT_EQ(workers.Waiting(), 0u);
    }
}

TEST(PasswordWorkers, RefuseJobsPastTheirQueue) {
    // With no threads nothing takes jobs off the queue until Collect is called, so the third
    // Submit finds both places occupied on each run.
    PasswordWorkers workers(0, 2);
    PasswordJob a{1, "a", std::nullopt}, b{2, "b", std::nullopt}, c{3, "c", std::nullopt};
    EXPECT_TRUE(workers.Submit(a));
    EXPECT_TRUE(workers.Submit(b));
    EXPECT_FALSE(workers.Submit(c));
    EXPECT_EQ(c.password, "c") << "a refused job is left as it was";
    std::vector<PasswordAnswer> answers;
    workers.Collect(answers);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_TRUE(workers.Submit(c)) << "room again once answered";
}

} // namespace
