// The GPU back end's frame plan: hidden parts cut away, quads regrouped into
// few batches. Whatever it does, every pixel must end up painted by the same
// quads in the same order as the frame drawn quad by quad.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gles/QuadPlanner.h"

namespace {

using stage::GpuQuad;
using stage::PixelRect;
using stage::QuadPlanner;

constexpr int kSide = 24;

GpuQuad quad(int id, PixelRect rect, unsigned texture, bool opaque) {
    GpuQuad q;
    q.rect = rect;
    q.u1 = q.v1 = 1.0f;
    q.rgba[0] = static_cast<std::uint8_t>(id);
    q.texture = texture;
    q.opaque = opaque;
    return q;
}

// What each pixel shows, as the ids painted into it since the last opaque one.
using Stacks = std::vector<std::vector<int>>;

void paint(Stacks& stacks, const GpuQuad& q) {
    for (int y = q.rect.y; y < q.rect.y + q.rect.height; ++y)
        for (int x = q.rect.x; x < q.rect.x + q.rect.width; ++x) {
            std::vector<int>& stack = stacks[y * kSide + x];
            if (q.opaque) stack.clear();
            stack.push_back(q.rgba[0]);
        }
}

Stacks drawnInOrder(const std::vector<GpuQuad>& quads) {
    Stacks stacks(kSide * kSide);
    for (const GpuQuad& q : quads) paint(stacks, q);
    return stacks;
}

Stacks drawnByPlan(const QuadPlanner& planner) {
    Stacks stacks(kSide * kSide);
    for (const stage::QuadBatch& batch : planner.batches())
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const GpuQuad& q = planner.quads()[i];
            EXPECT_EQ(q.texture, batch.texture);
            EXPECT_EQ(q.opaque, batch.opaque);
            paint(stacks, q);
        }
    return stacks;
}

TEST(QuadPlannerTest, RandomFramesPaintEveryPixelAsDrawnInOrder) {
    std::mt19937 random(19);
    QuadPlanner planner;
    for (int frame = 0; frame < 300; ++frame) {
        std::vector<GpuQuad> quads;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int id = 0; id < count; ++id) {
            const int x = static_cast<int>(random() % kSide), y = static_cast<int>(random() % kSide);
            const int w = 1 + static_cast<int>(random() % (kSide - x)), h = 1 + static_cast<int>(random() % (kSide - y));
            quads.push_back(quad(id, {x, y, w, h}, 1 + random() % 2, random() % 3 == 0));
        }
        planner.plan(quads, {0, 0, kSide, kSide});
        ASSERT_EQ(drawnByPlan(planner), drawnInOrder(quads)) << "frame " << frame;
        // A clear limited to the uncovered parts still reaches every pixel no opaque quad paints.
        std::vector<bool> cleared(kSide * kSide, false);
        for (const PixelRect& r : planner.uncovered())
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) cleared[y * kSide + x] = true;
        std::vector<bool> underOpaque(kSide * kSide, false);
        for (const GpuQuad& q : quads)
            for (int y = q.rect.y; q.opaque && y < q.rect.y + q.rect.height; ++y)
                for (int x = q.rect.x; x < q.rect.x + q.rect.width; ++x) underOpaque[y * kSide + x] = true;
        for (int p = 0; p < kSide * kSide; ++p)
            ASSERT_TRUE(underOpaque[p] || cleared[p]) << "frame " << frame << ", pixel " << p;
    }
}

TEST(QuadPlannerTest, ListOfRowsOverABackgroundDrawsEachPixelOnceInTwoCalls) {
    // A full-frame background, opaque rows over it, translucent text on each row.
    std::vector<GpuQuad> quads{quad(0, {0, 0, kSide, kSide}, 1, true)};
    for (int row = 0; row < 4; ++row) {
        quads.push_back(quad(1 + row * 2, {0, row * 6, kSide, 6}, 1, true));
        quads.push_back(quad(2 + row * 2, {2, row * 6 + 1, 10, 3}, 1, false));
    }
    QuadPlanner planner;
    planner.plan(quads, {0, 0, kSide, kSide});
    EXPECT_EQ(planner.batches().size(), 2u);
    EXPECT_TRUE(planner.uncovered().empty());
    long opaque = 0;
    for (const GpuQuad& q : planner.quads())
        if (q.opaque) opaque += static_cast<long>(q.rect.width) * q.rect.height;
    EXPECT_EQ(opaque, kSide * kSide) << "the background hidden by the rows is not drawn";
}

TEST(QuadPlannerTest, QuadUnderAWholeCoverGoesHoweverManyPiecesCutItFirst) {
    // A list under an opaque wallpaper, with many opaque bubble middles over both.
    std::vector<GpuQuad> quads{quad(0, {0, 0, kSide, 6}, 1, true), quad(1, {0, 0, kSide, kSide}, 2, true)};
    for (int bubble = 0; bubble < 20; ++bubble) quads.push_back(quad(2 + bubble, {bubble, bubble % 5, 1, 1}, 0, true));
    QuadPlanner planner;
    planner.plan(quads, {0, 0, kSide, kSide});
    for (const GpuQuad& q : planner.quads()) EXPECT_NE(q.texture, 1u) << "the hidden list is drawn";
}

TEST(QuadPlannerTest, QuadKeepsItsPlaceBehindAnOverlappingQuadOfAnotherBatch) {
    const std::vector<GpuQuad> overlapping{quad(0, {0, 0, 8, 8}, 1, false), quad(1, {4, 4, 8, 8}, 2, false),
                                           quad(2, {6, 6, 8, 8}, 1, false)};
    const std::vector<GpuQuad> apart{quad(0, {0, 0, 8, 8}, 1, false), quad(1, {4, 4, 8, 8}, 2, false),
                                     quad(2, {14, 14, 8, 8}, 1, false)};
    QuadPlanner planner;
    planner.plan(overlapping, {0, 0, kSide, kSide});
    EXPECT_EQ(planner.batches().size(), 3u);
    planner.plan(apart, {0, 0, kSide, kSide});
    EXPECT_EQ(planner.batches().size(), 2u);
}

TEST(QuadPlannerTest, CutPartSamplesWhereTheWholeQuadWould) {
    GpuQuad whole = quad(0, {10, 20, 100, 50}, 1, false);
    whole.u0 = 0.2f;
    whole.u1 = 0.6f;
    whole.v0 = 0.5f;
    whole.v1 = 0.0f;  // drawn upside down
    whole.minU = 0.21f;
    const GpuQuad part = stage::cropped(whole, {35, 45, 50, 25});
    EXPECT_FLOAT_EQ(part.u0, 0.3f);
    EXPECT_FLOAT_EQ(part.u1, 0.5f);
    EXPECT_FLOAT_EQ(part.v0, 0.25f);
    EXPECT_FLOAT_EQ(part.v1, 0.0f);
    EXPECT_FLOAT_EQ(part.minU, 0.21f) << "samples stay inside the picture's part, not the cut";
}

}  // namespace
