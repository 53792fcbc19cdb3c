// texture_cache.h — pictures by asset path, shared by every node that shows them: the one owner of the
// game's pictures on the GPU side.
//
// A missing or unreadable picture gives an empty 0 × 0 texture and one log line for that path, once;
// nothing crashes and the node just draws nothing.
//
// With a renderer that needs pixels:
//   - get() answers at once with the picture's Texture, its size read from the file's header; the
//     pixels are decoded on worker threads and uploaded a few per frame (update()), none while a
//     change of screen draws two screens. A frame that draws a picture whose pixels are not there
//     yet waits for that picture alone (the renderer asks supply()).
//     Where a picture is decoded, the box of its texels that are not fully transparent is found too and
//     set on its Texture (engine/render/trim.h), so every quad that draws it skips its empty border.
//   - A planner (setPlanner) names the pictures of the running screen and of the one that follows;
//     the next screen's pictures are decoded ahead while the running one plays (once its change
//     of screen is over), side by side.
//   - Memory: what the running screen uses (its list, and whatever it asked for since it started),
//     the next screen's list, and pictures of the outgoing screen during a scene change are kept; the
//     rest is let go, the least recently used first, once everything held (pixels decoded ahead too)
//     passes what is kept by more than the budget. A picture let go keeps its Texture object; drawn
//     again, it is decoded again.
//   - After a lost graphics context refillAll() decodes every picture it held again, through the same
//     decoding as a first load.
//   - The start screen's pictures can be decoded before the renderer exists (EarlyPictures, while the
//     window and its graphics context are made) and handed to the cache (adopt).
// None of this changes what the game does: sizes are known when get() returns, game time never waits.
// With a renderer that keeps only sizes (logic tests, headless runs) the cache checks each file and
// reads its size in get(), decodes nothing, and lets nothing go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/decode_workers.h"
#include "engine/render/png_codec.h"
#include "engine/render/renderer.h"

namespace engine {

// The pictures of the running screen and of the screen after it, as asset paths.
struct PicturePlan {
    std::vector<std::string> running;  // what it draws at once
    std::vector<std::string> later;    // what it shows only later (a popup): decoded once it has been drawn
    std::vector<std::string> next;
    std::vector<std::string> mayFollow;  // pictures of screens that may come next instead: not decoded ahead
};

// What the cache holds, for the benchmarks and the soak.
struct TextureCacheStats {
    long texturesHeld = 0;                  // pictures whose pixels the GPU holds now
    std::int64_t bytesHeld = 0;             // their bytes, and those decoded ahead and not uploaded yet
    std::int64_t peakBytesHeld = 0;         // the most bytesHeld has been
    std::int64_t bytesRunningScreen = 0;    // what the running screen's pictures take
    std::int64_t peakBytesRunningScreen = 0;  // the most any screen has needed so far
    long decodedAhead = 0;                  // pictures decoded before anything asked for their pixels
    long waitedFor = 0;                     // pictures a screen or a frame had to wait for
    double secondsWaited = 0;               // how long those waits took, together
};

// Pictures decoded on their own threads from the moment this is made, before there is a renderer to
// put them in: the start screen's, while the window and its graphics context are made, which keeps a
// single core busy for tens of milliseconds. TextureCache::adopt takes what was decoded.
class EarlyPictures {
public:
    explicit EarlyPictures(const std::vector<std::string>& paths);
    ~EarlyPictures();  // stops its threads; what was not adopted is dropped
    EarlyPictures(const EarlyPictures&) = delete;
    EarlyPictures& operator=(const EarlyPictures&) = delete;

private:
    friend class TextureCache;
    std::unique_ptr<DecodeWorkers> workers_;
    std::vector<std::shared_ptr<DecodeJob>> jobs_;
};

class TextureCache final : public PictureSupplier {
public:
    // The default budget over what the running and the next screen need.
    static constexpr std::int64_t kDefaultBudgetBytes = 4 << 20;

    explicit TextureCache(Renderer& renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Never null. The texture lives as long as the cache.
    const Texture* get(const std::string& path);
    // A picture made by the program rather than read from a file, kept under `key` like any other.
    const Texture* generated(const std::string& key, const Image& image);
    bool isLoaded(const std::string& path) const;
    // How many pictures the cache knows (missing ones count too: each keeps its empty texture; pictures
    // let go count too: their Texture objects stay).
    std::size_t size() const { return textures_.size(); }
    void clear();

    // --- ahead of need and within a budget ---
    // Asked at each screen change and now and then in between (choices change the next screen's pictures).
    void setPlanner(std::function<PicturePlan()> planner);
    void setBudget(std::int64_t bytes) { budget_ = bytes; }
    // A new screen runs (its scene change begins); `transitionEnded` when the outgoing one is gone.
    void screenStarted();
    void transitionEnded();
    // Once a frame (the runner's step): takes decoded pictures, uploads a few, lets go what is over budget.
    void update();
    // The renderer met a picture of this cache without its pixels: they are made now (waiting for its
    // decoding, or decoding it here).
    void supply(Texture& texture) override;
    // Pictures asked for that neither the running screen's list nor the next one's names, in order,
    // each once: a screen's list that misses a picture shows here.
    const std::vector<std::string>& unlistedPictures() const { return unlisted_; }
    TextureCacheStats stats() const;

    // After a lost graphics context, once the renderer is made again: every picture the GPU held
    // decoded again (side by side) and uploaded into its own Texture object (nodes keep pointing at it).
    // False, with a log line for each, when a file can no longer be read as it was.
    bool refillAll();

    // The pictures `early` decoded, waiting for the last of them, uploaded at once (the start screen's
    // first frame draws them all) and counted as decoded ahead. One that could not be decoded is left
    // to be met as usual, with its log line then. Before anything is drawn.
    void adopt(EarlyPictures& early);

private:
    friend class EarlyPictures;  // decodes the same way

    struct Entry {
        std::string path;
        std::unique_ptr<Texture> texture;  // null until the size is known (decoding ahead)
        bool fromFile = true;              // false: made by the program (generated), kept by the renderer
        bool resident = false;             // the GPU holds its pixels
        bool failed = false;               // its file could not be decoded: it draws nothing
        std::shared_ptr<DecodeJob> job;    // decoding, or decoded and not taken yet
        std::optional<Image> pixels;       // decoded, waiting to be uploaded
        long usedInScreen = -1;            // the last screen that asked for it
        bool askedFor = false;             // something asked for it (not only decoded ahead)
    };

    // The one way a file becomes pixels, for a first load, ahead of need and for a refill alike.
    static Decoded decodeFile(const std::string& path, std::optional<std::vector<std::uint8_t>> bytes);
    static std::optional<std::vector<std::uint8_t>> readPicture(const std::string& path);
    static void logProblem(const std::string& path, const Decoded& decoded);
    bool decodesAhead() const { return renderer_.needsPixels() && workers_ != nullptr; }
    Entry& entryFor(const std::string& path);
    // A picture met for the first time (or only decoded ahead so far).
    const Texture* find(Entry& entry);
    const Texture* getSizeOnly(Entry& entry);
    // A finished job's pixels or failure into the entry (waiting for it first when `wait`).
    void take(Entry& entry, bool wait);
    // A decoded picture's pixels into its entry (or its failure, logged).
    void settle(Entry& entry, Decoded decoded);
    void upload(Entry& entry);
    void release(Entry& entry);
    void replan();
    bool isListed(const std::string& path) const;
    bool isKept(const Entry& entry) const;
    void keepWithinBudget();
    static std::int64_t bytesOf(const Texture& texture);

    Renderer& renderer_;
    std::unique_ptr<DecodeWorkers> workers_;
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<const Texture*, Entry*> byTexture_;

    std::function<PicturePlan()> planner_;
    std::unordered_set<std::string> runningList_;
    std::unordered_set<std::string> laterList_;
    std::unordered_set<std::string> nextList_;
    std::unordered_set<std::string> mayFollowList_;
    std::unordered_set<std::string> previousList_;  // the outgoing screen's, during a scene change
    std::vector<std::string> unlisted_;
    std::set<std::string> unlistedSeen_;
    long screen_ = 0;
    bool inTransition_ = false;
    bool screenDrawn_ = false;  // the running screen has had a frame
    int framesSincePlan_ = 0;
    bool dirty_ = true;  // what is held or kept changed since the last look at the budget

    std::int64_t budget_ = kDefaultBudgetBytes;
    std::int64_t heldBytes_ = 0;  // resident and decoded-ahead pixels
    mutable TextureCacheStats stats_;
};

}  // namespace engine
