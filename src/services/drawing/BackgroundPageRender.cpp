#include "services/drawing/BackgroundPageRender.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "services/drawing/PageSource.h"

namespace kestrin::services {
namespace {

std::atomic<bool> abandoned{false};

// How often a wait looks at its caller's cancel flag.
constexpr std::chrono::milliseconds kCancelCheck{20};

const std::atomic<bool> neverCancelled{false};

// How long a page render sequence that goes waits for the page it renders ahead.
constexpr std::chrono::seconds kFinishWait{30};

}  // namespace

BackgroundPageRender::BackgroundPageRender(const QString& filePath, std::int64_t pageNumber1Based,
                                           double density)
    : BackgroundPageRender([filePath, pageNumber1Based, density] {
          return PageSource(filePath).render(pageNumber1Based, density);
      }) {}

BackgroundPageRender::BackgroundPageRender(std::function<std::optional<PageImage>()> render) {
    std::packaged_task<std::optional<PageImage>()> task(std::move(render));
    result_ = task.get_future().share();
    std::thread(std::move(task)).detach();
}

TimedPageImage BackgroundPageRender::waitUntil(std::chrono::steady_clock::time_point deadline) {
    return waitUntil(deadline, neverCancelled);
}

TimedPageImage BackgroundPageRender::waitUntil(std::chrono::steady_clock::time_point deadline,
                                               const std::atomic<bool>& cancelled) {
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (result_.wait_until(std::min(deadline, now + kCancelCheck)) ==
            std::future_status::ready) {
            return {result_.get(), false};
        }
        if (cancelled || std::chrono::steady_clock::now() >= deadline) break;
    }
    notePageRenderAbandoned();
    return {std::nullopt, true};
}

bool BackgroundPageRender::finished() const {
    return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool anyPageRenderAbandoned() {
    return abandoned;
}

void notePageRenderAbandoned() {
    abandoned = true;
}

struct PageRenderSequence::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<int> pageCount;
    int asked = 0;  // the page the reader asked for last
    std::map<int, std::optional<PageImage>> rendered;
    bool stopped = false;
    bool abandoned = false;  // a wait missed its deadline: the thread may stay in the engine
    bool finished = false;   // the thread is done with the file and the PDF engine
};

PageRenderSequence::PageRenderSequence(const QString& filePath, double density)
    : shared_(std::make_shared<Shared>()) {
    std::thread([shared = shared_, filePath, density] {
        {
            const PageSource source(filePath);
            const int pages = source.pageCount();
            std::unique_lock lock(shared->mutex);
            shared->pageCount = pages;
            shared->changed.notify_all();
            // A file without pages still has its first page asked for, and gives no image.
            for (int number = 1; number <= std::max(pages, 1); ++number) {
                shared->changed.wait(
                    lock, [&] { return shared->stopped || number <= shared->asked + 1; });
                if (shared->stopped) break;
                lock.unlock();
                std::optional<PageImage> image = source.render(number, density);
                lock.lock();
                shared->rendered.emplace(number, std::move(image));
                shared->changed.notify_all();
            }
        }
        const std::lock_guard lock(shared->mutex);
        shared->finished = true;
        shared->changed.notify_all();
    }).detach();
}

PageRenderSequence::~PageRenderSequence() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopped = true;
    shared_->changed.notify_all();
    // Unless a render was given up, the page being rendered ahead ends first: a process that
    // ends while the thread is still inside the PDF engine crashes on the way out.
    if (shared_->abandoned) return;
    if (!shared_->changed.wait_for(lock, kFinishWait, [&] { return shared_->finished; })) {
        notePageRenderAbandoned();
    }
}

std::optional<int> PageRenderSequence::pageCount(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(shared_->mutex);
    if (!shared_->changed.wait_until(lock, deadline,
                                     [&] { return shared_->pageCount.has_value(); })) {
        shared_->stopped = true;
        shared_->abandoned = true;
        notePageRenderAbandoned();
        return std::nullopt;
    }
    return shared_->pageCount;
}

TimedPageImage PageRenderSequence::page(int pageNumber1Based,
                                        std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(shared_->mutex);
    shared_->asked = pageNumber1Based;
    shared_->changed.notify_all();
    if (!shared_->changed.wait_until(
            lock, deadline, [&] { return shared_->rendered.count(pageNumber1Based) > 0; })) {
        shared_->stopped = true;
        shared_->abandoned = true;
        shared_->changed.notify_all();
        notePageRenderAbandoned();
        return {std::nullopt, true};
    }
    auto found = shared_->rendered.find(pageNumber1Based);
    TimedPageImage result{std::move(found->second), false};
    shared_->rendered.erase(found);
    return result;
}

}  // namespace kestrin::services
