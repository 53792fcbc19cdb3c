#include "engine/render/texture_cache.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/trim.h"

namespace engine {
namespace {

constexpr std::string_view kTag = "texture";
// Pictures uploaded in one frame: at least one, then more while they stay under this. On a weak
// device a MiB goes up in about a millisecond: a full-screen background is a frame's upload alone.
constexpr std::int64_t kUploadBytesPerFrame = 1 << 20;
// The next screen's pictures depend on the child's choices: asked again this often, in frames.
constexpr int kFramesBetweenPlans = 30;

int workerThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // One core stays the game's; a screen's pictures decode side by side on the others.
    return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
}

// Time spent waiting for pictures, for the statistics only: nothing the game does depends on it.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TextureCache::TextureCache(Renderer& renderer) : renderer_(renderer) {
    if (renderer_.needsPixels()) {
        workers_ = std::make_unique<DecodeWorkers>(workerThreads(), &TextureCache::decodeFile);
        renderer_.setPictureSupplier(this);
    }
}

TextureCache::~TextureCache() {
    workers_.reset();  // no thread runs past this point
    if (renderer_.pictureSupplier() == this) renderer_.setPictureSupplier(nullptr);
}

Decoded TextureCache::decodeFile(const std::string& path, std::optional<std::vector<std::uint8_t>> bytes) {
    if (!bytes) {
        FileBytes file = Files::readAsset(path, kPictureCap);
        if (!file.bytes && !file.refusal.empty()) return {Decoded::Outcome::Refused, {}, std::move(file.refusal)};
        bytes = std::move(file.bytes);
    }
    if (!bytes) return {Decoded::Outcome::Missing, {}, {}};
    auto image = decodePng(*bytes);
    if (!image) return {Decoded::Outcome::Unreadable, {}, {}};
    // Here, once per picture and off the game thread: every frame that draws it then fills less.
    const TexelBox shown = shownTexels(image->width, image->height, image->rgba.data());
    return {Decoded::Outcome::Pixels, std::move(*image), {}, shown};
}

// On the game thread: the file's bytes, or nothing after its one log line.
std::optional<std::vector<std::uint8_t>> TextureCache::readPicture(const std::string& path) {
    FileBytes file = Files::readAsset(path, kPictureCap);
    if (!file.bytes) logProblem(path, file.refusal.empty() ? Decoded{Decoded::Outcome::Missing, {}, {}}
                                                           : Decoded{Decoded::Outcome::Refused, {}, file.refusal});
    return std::move(file.bytes);
}

void TextureCache::logProblem(const std::string& path, const Decoded& decoded) {
    switch (decoded.outcome) {
        case Decoded::Outcome::Missing: log(LogLevel::Warn, kTag, "missing picture \"" + path + "\""); break;
        case Decoded::Outcome::Refused:
            log(LogLevel::Warn, kTag, "picture \"" + path + "\" not read: " + decoded.refusal);
            break;
        case Decoded::Outcome::Unreadable:
            log(LogLevel::Warn, kTag, "unreadable picture \"" + path + "\"");
            break;
        case Decoded::Outcome::Pixels: break;
    }
}

std::int64_t TextureCache::bytesOf(const Texture& texture) {
    return static_cast<std::int64_t>(texture.width()) * texture.height() * 4;
}

TextureCache::Entry& TextureCache::entryFor(const std::string& path) {
    auto [it, made] = textures_.try_emplace(path);
    if (made) it->second.path = path;
    return it->second;
}

// --- asking for pictures -----------------------------------------------------------------------------

const Texture* TextureCache::get(const std::string& path) {
    Entry& entry = entryFor(path);
    entry.usedInScreen = screen_;
    entry.askedFor = true;
    const Texture* texture = entry.texture ? entry.texture.get() : find(entry);
    // A picture that can be had but that no list names cannot have been decoded ahead.
    if (planner_ && texture->width() > 0 && !isListed(path)) {
        replan();  // a choice just made may have named it
        if (!isListed(path) && unlistedSeen_.insert(path).second) unlisted_.push_back(path);
    }
    return texture;
}

const Texture* TextureCache::find(Entry& entry) {
    const std::string& path = entry.path;
    if (!renderer_.needsPixels()) return getSizeOnly(entry);

    if (entry.job) {
        take(entry, true);  // decoding ahead already: its result has the size
    } else if (auto bytes = readPicture(path); !bytes) {
        entry.failed = true;
    } else if (const auto size = checkPng(*bytes); !size) {
        logProblem(path, {Decoded::Outcome::Unreadable, {}, {}});
        entry.failed = true;
    } else {
        // Not decoded ahead: the size from the header now, the pixels in the background, and a frame
        // that draws the picture before they are ready waits for them (supply).
        entry.texture = renderer_.createCachedTexture(size->width, size->height, nullptr);
        entry.job = workers_->submit(path, std::move(bytes), false);
    }
    if (!entry.texture) entry.texture = std::make_unique<Texture>(0, 0);
    byTexture_[entry.texture.get()] = &entry;
    dirty_ = true;
    return entry.texture.get();
}

// A renderer without pixels: the file is checked and its size read, nothing decoded.
const Texture* TextureCache::getSizeOnly(Entry& entry) {
    if (const auto bytes = readPicture(entry.path)) {
        if (const auto size = checkPng(*bytes))
            entry.texture = renderer_.createTexture(size->width, size->height, nullptr);
        else
            logProblem(entry.path, {Decoded::Outcome::Unreadable, {}, {}});
    }
    if (!entry.texture) entry.texture = std::make_unique<Texture>(0, 0);
    return entry.texture.get();
}

const Texture* TextureCache::generated(const std::string& key, const Image& image) {
    Entry& entry = entryFor(key);
    if (entry.texture) return entry.texture.get();
    entry.fromFile = false;
    entry.texture = renderer_.createTexture(image.width, image.height, image.rgba.data());
    return entry.texture.get();
}

bool TextureCache::isLoaded(const std::string& path) const {
    const auto it = textures_.find(path);
    return it != textures_.end() && it->second.texture;
}

void TextureCache::clear() {
    if (workers_) workers_->cancelAll();
    textures_.clear();
    byTexture_.clear();
    runningList_.clear();
    laterList_.clear();
    nextList_.clear();
    mayFollowList_.clear();
    previousList_.clear();
    unlisted_.clear();
    unlistedSeen_.clear();
    heldBytes_ = 0;
    dirty_ = true;
}

// --- decoded pixels onto the GPU ------------------------------------------------------------------------

void TextureCache::take(Entry& entry, bool wait) {
    if (!entry.job) return;
    if (wait) {
        if (!workers_->isDone(*entry.job)) {
            const auto start = std::chrono::steady_clock::now();
            workers_->wait(*entry.job);
            ++stats_.waitedFor;
            stats_.secondsWaited += secondsSince(start);
        }
    } else if (!workers_->isDone(*entry.job)) {
        return;
    }
    Decoded decoded = std::move(entry.job->result);
    entry.job.reset();
    settle(entry, std::move(decoded));
}

void TextureCache::settle(Entry& entry, Decoded decoded) {
    dirty_ = true;
    if (decoded.outcome == Decoded::Outcome::Pixels) {
        const Image& image = decoded.image;
        if (!entry.texture) {
            entry.texture = renderer_.createCachedTexture(image.width, image.height, nullptr);
            byTexture_[entry.texture.get()] = &entry;
        }
        if (image.width == entry.texture->width() && image.height == entry.texture->height()) {
            if (!entry.askedFor) ++stats_.decodedAhead;
            heldBytes_ += bytesOf(*entry.texture);
            entry.texture->setShownBox(decoded.shown);
            entry.pixels = std::move(decoded.image);
            return;
        }
        decoded.outcome = Decoded::Outcome::Unreadable;  // the file changed under us
    }
    logProblem(entry.path, decoded);
    entry.failed = true;
    if (!entry.texture) {
        entry.texture = std::make_unique<Texture>(0, 0);
        byTexture_[entry.texture.get()] = &entry;
    }
}

void TextureCache::upload(Entry& entry) {
    if (!entry.pixels) return;
    renderer_.refillTexture(*entry.texture, entry.pixels->rgba.data());
    if (!renderer_.isTextureResident(*entry.texture)) return;  // no context now: the pixels wait
    entry.pixels.reset();
    entry.resident = true;  // its bytes stay counted in heldBytes_
    dirty_ = true;
}

void TextureCache::release(Entry& entry) {
    if (entry.resident) {
        renderer_.releaseTexture(*entry.texture);
        entry.resident = false;
        heldBytes_ -= bytesOf(*entry.texture);
    }
    if (entry.pixels) {
        entry.pixels.reset();
        heldBytes_ -= bytesOf(*entry.texture);
    }
    entry.job.reset();  // a worker may finish it; nobody takes it
    dirty_ = true;
}

void TextureCache::supply(Texture& texture) {
    const auto it = byTexture_.find(&texture);
    if (it == byTexture_.end()) return;
    Entry& entry = *it->second;
    // Drawn: the running screen uses it, listed or not, so it is not let go again while it runs.
    entry.usedInScreen = screen_;
    dirty_ = true;
    if (!entry.fromFile || entry.failed || entry.resident) return;
    // Let go before, or never decoded: decoded now, by a worker if one is free, else right here.
    if (!entry.job && !entry.pixels) entry.job = workers_->submit(entry.path, std::nullopt, true);
    take(entry, true);
    upload(entry);
}

void TextureCache::update() {
    if (!renderer_.needsPixels()) return;
    if (!screenDrawn_) {
        screenDrawn_ = true;
        if (!laterList_.empty()) replan();
    } else if (++framesSincePlan_ >= kFramesBetweenPlans) {
        replan();
    }
    // Without worker threads (a browser build) a frame decodes one picture ahead itself, outside a
    // change of screen, so a screen's first frame does not decode them all at once.
    if (!inTransition_ && workers_ && workers_->threads() == 0) workers_->runOneHere();
    // Nothing goes up ahead during a change of screen: its frames draw two screens already, and a
    // picture they draw is uploaded then anyway (supply).
    const bool uploadsAhead = !inTransition_;
    std::int64_t uploaded = 0;
    for (auto& [path, entry] : textures_) {
        take(entry, false);
        if (uploadsAhead && entry.pixels &&
            (uploaded == 0 || uploaded + bytesOf(*entry.texture) <= kUploadBytesPerFrame)) {
            uploaded += bytesOf(*entry.texture);
            upload(entry);
        }
    }
    if (dirty_) keepWithinBudget();
}

// --- what to keep ------------------------------------------------------------------------------------

void TextureCache::setPlanner(std::function<PicturePlan()> planner) {
    planner_ = std::move(planner);
    replan();
}

void TextureCache::screenStarted() {
    ++screen_;
    previousList_ = std::move(runningList_);
    inTransition_ = true;
    screenDrawn_ = false;
    replan();
}

void TextureCache::transitionEnded() {
    inTransition_ = false;
    previousList_.clear();
    dirty_ = true;
    replan();  // the next screen's pictures may go ahead now
}

void TextureCache::replan() {
    framesSincePlan_ = 0;
    if (!planner_) return;
    const PicturePlan plan = planner_();
    runningList_ = {plan.running.begin(), plan.running.end()};
    laterList_ = {plan.later.begin(), plan.later.end()};
    nextList_ = {plan.next.begin(), plan.next.end()};
    mayFollowList_ = {plan.mayFollow.begin(), plan.mayFollow.end()};
    dirty_ = true;
    if (!decodesAhead()) return;
    // The running screen's first, then the next one's; what it shows only later once it has been drawn.
    auto ahead = [this](const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            Entry& entry = entryFor(path);
            const bool needed = !entry.failed && !entry.resident && !entry.pixels && !entry.job;
            if (needed && entry.fromFile) entry.job = workers_->submit(path, std::nullopt, false);
        }
    };
    ahead(plan.running);
    if (screenDrawn_) ahead(plan.later);
    // The next screen's once this one's change of screen is over: decoding beside those frames takes
    // cores from drawing two screens at once, and the next screen is seconds away.
    if (!inTransition_) ahead(plan.next);
}

bool TextureCache::isListed(const std::string& path) const {
    return runningList_.contains(path) || laterList_.contains(path) || nextList_.contains(path) ||
           mayFollowList_.contains(path) || (inTransition_ && previousList_.contains(path));
}

bool TextureCache::isKept(const Entry& entry) const {
    if (!entry.fromFile) return true;
    // A screen is built while the one before it runs: what was asked for then is likely its own.
    if (entry.usedInScreen >= screen_ - 1) return true;
    const std::string& path = entry.path;
    if (runningList_.contains(path) || laterList_.contains(path) || nextList_.contains(path)) return true;
    return inTransition_ && previousList_.contains(path);
}

void TextureCache::keepWithinBudget() {
    std::int64_t kept = 0;
    std::int64_t running = 0;
    long held = 0;
    std::vector<Entry*> candidates;
    for (auto& [path, entry] : textures_) {
        if (!entry.texture) continue;
        const std::int64_t bytes = bytesOf(*entry.texture);
        if (entry.fromFile && (runningList_.contains(path) || laterList_.contains(path) ||
                               entry.usedInScreen == screen_))
            running += bytes;
        const bool holds = entry.resident || entry.pixels.has_value();
        if (entry.resident) ++held;
        if (!holds) continue;
        if (isKept(entry))
            kept += bytes;
        else
            candidates.push_back(&entry);
    }
    // The least recently asked for go first.
    std::sort(candidates.begin(), candidates.end(),
              [](const Entry* a, const Entry* b) { return a->usedInScreen < b->usedInScreen; });
    for (Entry* entry : candidates) {
        if (heldBytes_ <= kept + budget_) break;
        if (entry->resident) --held;
        release(*entry);
    }
    dirty_ = false;
    stats_.texturesHeld = held;
    stats_.bytesHeld = heldBytes_;
    stats_.peakBytesHeld = std::max(stats_.peakBytesHeld, heldBytes_);
    stats_.bytesRunningScreen = running;
    stats_.peakBytesRunningScreen = std::max(stats_.peakBytesRunningScreen, running);
}

TextureCacheStats TextureCache::stats() const {
    return stats_;
}

// --- before the renderer ------------------------------------------------------------------------------

EarlyPictures::EarlyPictures(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    workers_ = std::make_unique<DecodeWorkers>(workerThreads(), &TextureCache::decodeFile);
    for (const std::string& path : paths) jobs_.push_back(workers_->submit(path, std::nullopt, false));
}

EarlyPictures::~EarlyPictures() = default;

void TextureCache::adopt(EarlyPictures& early) {
    if (!early.workers_) return;
    for (const std::shared_ptr<DecodeJob>& job : early.jobs_) {
        early.workers_->wait(*job);  // mostly done long before: the window takes longer
        if (!decodesAhead() || job->result.outcome != Decoded::Outcome::Pixels) continue;
        Entry& entry = entryFor(job->path);
        if (entry.texture || entry.job || !entry.fromFile) continue;  // met here already
        settle(entry, std::move(job->result));
        upload(entry);  // the first frame draws every one of them: no frame is spared by waiting
    }
    early.jobs_.clear();
    early.workers_.reset();
}

// --- a lost graphics context ---------------------------------------------------------------------------

bool TextureCache::refillAll() {
    if (!renderer_.needsPixels()) return true;
    std::vector<Entry*> refill;
    for (auto& [path, entry] : textures_) {
        if (!entry.fromFile || !entry.resident) continue;
        entry.resident = false;
        heldBytes_ -= bytesOf(*entry.texture);
        if (!entry.job) entry.job = workers_->submit(path, std::nullopt, true);
        refill.push_back(&entry);
    }
    bool whole = true;
    for (Entry* entry : refill) {
        take(*entry, true);
        upload(*entry);
        whole = whole && !entry->failed;
    }
    for (auto& [path, entry] : textures_) upload(entry);  // decoded before the loss, not uploaded yet
    dirty_ = true;
    return whole;
}

}  // namespace engine
