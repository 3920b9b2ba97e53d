#pragma once
// Jobs done on worker threads, their results taken back on the drawing thread. The picture
// decoder, the guide's lines and the sounds are each this queue with a job, a result and a few
// settings of their own; the threads, the locking and the shutting down are written here once.
#include <condition_variable>
#include <cstddef>
#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace eco {

template <class Job, class Result>
class WorkQueue {
public:
    struct Setup {
        int workers = 1;
        std::function<Result(Job&)> run;                  // one job, on a worker
        std::function<void(Result&)> drop = [](Result&) {};  // frees a result nobody took
        std::function<void()> thread_start = [] {}, thread_end = [] {};
        // Results not taken yet (their cost), jobs in flight (running_cost each) and what the
        // owner holds (hold) stay below cap: the workers wait while they would pass it. 0: no cap.
        std::function<std::size_t(const Result&)> cost = [](const Result&) { return std::size_t{0}; };
        std::size_t cap = 0, running_cost = 0;
    };

    explicit WorkQueue(Setup s) : s_(std::move(s)) {}
    ~WorkQueue() { stop(); }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queued last; the workers start with the first job.
    void push(Job j) {
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(std::move(j));
            start_workers();
        }
        cv_.notify_one();
    }
    // Only the newest is wanted: what is queued and not begun gives way to it.
    void replace(Job j) {
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.clear();
            queue_.push_back(std::move(j));
            start_workers();
        }
        cv_.notify_one();
    }
    // Takes a queued job back before a worker begins it (the caller does it itself).
    template <class Pred>
    bool pull(Pred is, Job& out) {
        std::lock_guard<std::mutex> lock(m_);
        for (auto it = queue_.begin(); it != queue_.end(); ++it)
            if (is(*it)) {
                out = std::move(*it);
                queue_.erase(it);
                cv_.notify_all();
                return true;
            }
        return false;
    }
    // Whether a job queued or running, or a result not taken yet, is the one asked about.
    template <class JobPred, class ResultPred>
    bool any(JobPred job, ResultPred result) {
        std::lock_guard<std::mutex> lock(m_);
        for (const Job& j : queue_)
            if (job(j)) return true;
        for (const Job* j : running_)
            if (job(*j)) return true;
        for (const Result& r : done_)
            if (result(r)) return true;
        return false;
    }
    template <class JobPred>
    bool running(JobPred job) {
        std::lock_guard<std::mutex> lock(m_);
        for (const Job* j : running_)
            if (job(*j)) return true;
        return false;
    }
    // The result that finished first, without waiting.
    bool take(Result& out) {
        std::lock_guard<std::mutex> lock(m_);
        if (done_.empty()) return false;
        out = std::move(done_.front());
        done_.pop_front();
        done_cost_ -= s_.cost(out);
        cv_.notify_all();
        return true;
    }
    // The first result that matches, once no running job that matches is still at work.
    template <class JobPred, class ResultPred>
    bool take_when_done(JobPred job, ResultPred result, Result& out) {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] {
            for (const Job* j : running_)
                if (job(*j)) return false;
            return true;
        });
        for (auto it = done_.begin(); it != done_.end(); ++it)
            if (result(*it)) {
                out = std::move(*it);
                done_.erase(it);
                done_cost_ -= s_.cost(out);
                cv_.notify_all();
                return true;
            }
        return false;
    }
    // What the owner took but still keeps counts toward the cap until let go.
    void hold(std::size_t n) {
        std::lock_guard<std::mutex> lock(m_);
        held_ += n;
    }
    void let_go(std::size_t n) {
        {
            std::lock_guard<std::mutex> lock(m_);
            held_ -= std::min(n, held_);
        }
        cv_.notify_all();
    }
    // Until nothing is queued or running, or the cap holds the workers back.
    void wait_idle() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return (queue_.empty() || full()) && running_.empty(); });
    }
    // Nothing queued, running or waiting to be taken.
    bool idle() {
        std::lock_guard<std::mutex> lock(m_);
        return queue_.empty() && running_.empty() && done_.empty();
    }
    // Forgets what is queued, waits for what runs and frees every result.
    void drop_all() {
        std::unique_lock<std::mutex> lock(m_);
        queue_.clear();
        cv_.wait(lock, [&] { return running_.empty(); });
        drop_results();
    }
    // The workers end after the job in hand; what is left is freed. Used by the destructor.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
            queue_.clear();
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
        threads_.clear();
        std::lock_guard<std::mutex> lock(m_);
        drop_results();
    }

private:
    bool full() const {
        return s_.cap != 0 && done_cost_ + held_ + running_.size() * s_.running_cost >= s_.cap;
    }
    void start_workers() {
        if (!threads_.empty() || stop_) return;
        for (int i = 0; i < s_.workers; ++i) threads_.emplace_back([this] { work(); });
    }
    void drop_results() {
        for (Result& r : done_) s_.drop(r);
        done_.clear();
        done_cost_ = 0;
    }
    void work() {
        s_.thread_start();
        std::unique_lock<std::mutex> lock(m_);
        while (true) {
            cv_.wait(lock, [&] { return stop_ || (!queue_.empty() && !full()); });
            if (stop_) break;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            running_.push_back(&job);
            lock.unlock();
            Result r = s_.run(job);
            lock.lock();
            std::erase(running_, &job);
            done_cost_ += s_.cost(r);
            done_.push_back(std::move(r));
            cv_.notify_all();
        }
        lock.unlock();
        s_.thread_end();
    }

    Setup s_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Job> queue_;
    std::vector<const Job*> running_;  // each on its worker's stack while it runs
    std::deque<Result> done_;          // in the order they finished
    std::size_t done_cost_ = 0, held_ = 0;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

}  // namespace eco
