// The drawings of the line glyph set: path data and circles on the 24 × 24 design grid, one row per
// glyph in declaration order. Kept as data so a drawing changes without touching code.
#include "verad/verad_glyphs.h"

#include <array>

namespace kavo {
namespace {

// Drawings may use only the commands M, L, H, V, C, A and Z in either case, because the path
// parser fails on others. Lowercase commands count from the current point: here the first arc ends
// at (9, 18.1), the tail's tip is (4.5, 19.5), the next line returns to (5.9, 15.5), and the large
// arc runs back to the start.
constexpr const char* chatPaths[] = {
    "M20 11.5a7.5 7.5 0 0 1-11 6.6L4.5 19.5l1.4-4A7.5 7.5 0 1 1 20 11.5z",
};
// One l carries three lines, through (13.5, 13.5), (8.5, 15.5) and (10.5, 10.5). The needle is
// symmetric about the centre (12, 12), so a moved corner needs its opposite moved too.
constexpr const char* circlePaths[] = {
    "M15.5 8.5l-2 5-5 2 2-5z",
};
// Centre x, centre y and radius. This ring spans 3.5 to 20.5 on the grid, which leaves room for
// half the line width outside it, and several other glyphs repeat it.
constexpr VeradGlyphDot circleDots[] = {{12.0, 12.0, 8.5}};
constexpr const char* gamesPaths[] = {
    "M7.5 7.5h9a4.5 4.5 0 0 1 4.4 3.6l.9 4.6a2.6 2.6 0 0 1-4.6 2.1L15.4 16H8.6l-1.8 1.8a2.6 2.6 0 0 1-4.6-2.1l.9-4.6A4.5 4.5 0 0 1 7.5 7.5z",
    "M8 10.3v3.4",
    "M6.3 12h3.4",
    "M15.5 11h.01",
    "M17.5 13h.01",
};
constexpr const char* personPaths[] = {
    "M5 20.5c0-3.7 3.1-6.2 7-6.2c3.9 0 7 2.5 7 6.2",
};
constexpr VeradGlyphDot personDots[] = {{12.0, 8.0, 3.8}};
// The shoulder stops early at (13.6, 15.9) to stay clear of the plus, which is centred on (18.5,
// 11).
constexpr const char* addFriendPaths[] = {
    "M3 20.5c0-3.5 2.9-5.9 6.5-5.9c1.6 0 3 .5 4.1 1.3",
    "M18.5 8v6",
    "M15.5 11h6",
};
constexpr VeradGlyphDot addFriendDots[] = {{9.5, 8.0, 3.5}};
// The short stroke runs from (13.5, 6.5) to (17.5, 10.5), and both ends lie exactly on the
// pencil's long edges. The edit glyph repeats these paths, so a change here does not reach it.
constexpr const char* composePaths[] = {
    "M4 20h4L19 9l-4-4L4 16z",
    "M13.5 6.5l4 4",
};
constexpr const char* searchPaths[] = {
    "M16 16l4.5 4.5",
};
constexpr VeradGlyphDot searchDots[] = {{11.0, 11.0, 6.5}};
// Each dot is only a pair of round caps, so its diameter is the line weight, and the weight in the
// table sets how large the dots look.
constexpr const char* morePaths[] = {
    "M6 12h.01",
    "M12 12h.01",
    "M18 12h.01",
};
constexpr const char* closePaths[] = {
    "M6 6l12 12",
    "M18 6L6 18",
};
// The chevron glyph is this shape mirrored about x = 12.
constexpr const char* backPaths[] = {
    "M15 5l-7 7 7 7",
};
constexpr const char* phonePaths[] = {
    "M5.5 3.5h3l1.5 4.5-2 1.5a11 11 0 0 0 6.5 6.5l1.5-2 4.5 1.5v3a2 2 0 0 1-2 2A16.5 16.5 0 0 1 3.5 5.5a2 2 0 0 1 2-2z",
};
// The lens starts and ends on x = 15.5, the right side of the body, so the two share that edge.
// The closing z of the body draws its whole left side.
constexpr const char* videoPaths[] = {
    "M3.5 7.5a2 2 0 0 1 2-2h8a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2h-8a2 2 0 0 1-2-2z",
    "M15.5 10.5l5-3v9l-5-3z",
};
constexpr const char* plusPaths[] = {
    "M12 5v14",
    "M5 12h14",
};
// Each arc spans exactly twice its radius and so is a half circle. The lower one reaches down to
// 11 + 6.5 = 17.5, where the stem starts.
constexpr const char* micPaths[] = {
    "M9 6a3 3 0 0 1 6 0v5a3 3 0 0 1-6 0z",
    "M5.5 11a6.5 6.5 0 0 0 13 0",
    "M12 17.5V21",
};
// The crease ends at (10.5, 13.5), the inner corner of the outline, so both must move together.
constexpr const char* sendPaths[] = {
    "M20.5 3.5L3.5 10.5l7 3 3 7z",
    "M20.5 3.5l-10 10",
};
constexpr const char* arrowDownPaths[] = {
    "M12 4v15",
    "M6 13l6 6 6-6",
};
// The forward glyph mirrors this one about x = 12: x values add up to 24 and the arc's sweep flag
// is flipped.
constexpr const char* replyPaths[] = {
    "M9.5 6L4 11.5 9.5 17",
    "M4.5 11.5H14a6 6 0 0 1 6 6V19",
};
// The rear sheet is left open. It starts on the front sheet's top edge at y = 6.5 and ends on its
// left edge at x = 8.5, so its hidden part is not drawn.
constexpr const char* copyPaths[] = {
    "M8.5 8.5a2 2 0 0 1 2-2H18a2 2 0 0 1 2 2V18a2 2 0 0 1-2 2h-7.5a2 2 0 0 1-2-2z",
    "M15.5 6.5v-1a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2V13a2 2 0 0 0 2 2h2.5",
};
constexpr const char* forwardPaths[] = {
    "M14.5 6L20 11.5 14.5 17",
    "M19.5 11.5H10a6 6 0 0 0-6 6V19",
};
constexpr const char* pinPaths[] = {
    "M10 3.5h4V9l3.5 5h-11L10 9z",
    "M12 14v6.5",
};
constexpr const char* selectPaths[] = {
    "M8.2 12.3l2.6 2.6 5-5.2",
};
constexpr VeradGlyphDot selectDots[] = {{12.0, 12.0, 8.5}};
// The bin tapers from 11 wide at the lid to (7.4, 18.7) and (16.6, 18.7), and its z runs along the
// lid line at y = 6.5.
constexpr const char* deletePaths[] = {
    "M4.5 6.5h15",
    "M9.5 6.5v-2h5v2",
    "M6.5 6.5l.9 12.2a2 2 0 0 0 2 1.8h5.2a2 2 0 0 0 2-1.8l.9-12.2z",
    "M10.2 10.5v6",
    "M13.8 10.5v6",
};
constexpr const char* recallPaths[] = {
    "M9 5L4.5 9.5 9 14",
    "M5 9.5h9a5.5 5.5 0 0 1 0 11h-3",
};
constexpr const char* editPaths[] = {
    "M4 20h4L19 9l-4-4L4 16z",
    "M13.5 6.5l4 4",
};
constexpr const char* translatePaths[] = {
    "M3.5 5.5h9",
    "M8 3.5v2",
    "M10.5 5.5c-.8 4-3.2 7-6.5 8.5",
    "M6 8.5c1 2.2 2.8 4 5 5",
    "M12.5 20.5l4-9.5 4 9.5",
    "M14 17h5",
};
// In A.5.5 the second point starts a new number, so both radii are 0.5.
constexpr const char* transcriptPaths[] = {
    "M4 6.5A2.5 2.5 0 0 1 6.5 4h11A2.5 2.5 0 0 1 20 6.5v8a2.5 2.5 0 0 1-2.5 2.5H10l-4.5 3.5V17h-1A.5.5 0 0 1 4 16.5z",
    "M8 8.5h8",
    "M8 12h5",
};
constexpr const char* sharePaths[] = {
    "M12 15V3.5",
    "M7.5 8L12 3.5 16.5 8",
    "M5 12.5V18a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2v-5.5",
};
// The tray's sides start at 17.5, lower than in the share glyph, because here the arrowhead points
// down to y = 15.
constexpr const char* downloadPaths[] = {
    "M12 3.5V15",
    "M7.5 10.5L12 15l4.5-4.5",
    "M5 17.5v.5a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2v-.5",
};
constexpr const char* imagePaths[] = {
    "M3.5 6A2.5 2.5 0 0 1 6 3.5h12A2.5 2.5 0 0 1 20.5 6v12a2.5 2.5 0 0 1-2.5 2.5H6A2.5 2.5 0 0 1 3.5 18z",
    "M4 17.5l5-5 4 4 2.5-2.5 4.5 4.5",
};
constexpr VeradGlyphDot imageDots[] = {{15.5, 8.5, 1.8}};
constexpr const char* cameraPaths[] = {
    "M3.5 8.5a2 2 0 0 1 2-2H8l1.5-2.5h5L16 6.5h2.5a2 2 0 0 1 2 2V18a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z",
};
constexpr VeradGlyphDot cameraDots[] = {{12.0, 13.0, 3.5}};
// The fold starts at (14, 3.5) and ends at (18.5, 8), the two ends of the sheet's cut corner.
constexpr const char* filePaths[] = {
    "M6.5 3.5H14l4.5 4.5v10.5a2 2 0 0 1-2 2h-10a2 2 0 0 1-2-2v-13a2 2 0 0 1 2-2z",
    "M14 3.5V8h4.5",
};
// The mouth is 7 wide with a radius of 4, so it is flatter than a half circle and dips only about
// 2.
constexpr const char* emojiPaths[] = {
    "M9 10h.01",
    "M15 10h.01",
    "M8.5 14a4 4 0 0 0 7 0",
};
constexpr VeradGlyphDot emojiDots[] = {{12.0, 12.0, 8.5}};
constexpr const char* tasksPaths[] = {
    "M4 6.5l1.5 1.5 3-3",
    "M4 13.5l1.5 1.5 3-3",
    "M11.5 7H20",
    "M11.5 14H20",
    "M5.5 19.5h.01",
    "M11.5 19.5H20",
};
constexpr const char* clockPaths[] = {
    "M12 8v4.2l2.8 1.8",
};
constexpr VeradGlyphDot clockDots[] = {{12.0, 12.0, 8.5}};
// Both outlines start and close at (12, 21), so a new base point has to be set in each.
constexpr const char* flamePaths[] = {
    "M12 21a6.5 6.5 0 0 0 6.5-6.5c0-4-3-6.5-4.5-11c-1 2.5-2.5 4-4 5.5C8.5 7.5 8 6.5 7.8 5.5C6.2 7.5 5.5 10.5 5.5 14.5A6.5 6.5 0 0 0 12 21z",
    "M12 21a2.5 2.5 0 0 1-2.5-2.5c0-1.8 1.5-3 2.5-4.5c1 1.5 2.5 2.7 2.5 4.5A2.5 2.5 0 0 1 12 21z",
};
constexpr const char* playPaths[] = {
    "M8 5.5v13l10.5-6.5z",
};
// The large-arc flag sends the arc the long way round, about 315 degrees, to (17.3, 6.7). The
// short line then ends at (19.5, 9), the corner of the arrowhead.
constexpr const char* refreshPaths[] = {
    "M19.5 12a7.5 7.5 0 1 1-2.2-5.3l2.2 2.3",
    "M19.5 4.5V9H15",
};
constexpr const char* helpPaths[] = {
    "M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6v.6",
    "M12 17h.01",
};
constexpr VeradGlyphDot helpDots[] = {{12.0, 12.0, 8.5}};
constexpr const char* leavePaths[] = {
    "M14 4.5H6.5a2 2 0 0 0-2 2v11a2 2 0 0 0 2 2H14",
    "M10 12h10.5",
    "M17 8.5l3.5 3.5-3.5 3.5",
};
// The second person has only a right shoulder, because the first one's shoulders already reach x =
// 15.
constexpr const char* peoplePaths[] = {
    "M3 19.5c0-3.2 2.7-5.5 6-5.5c3.3 0 6 2.3 6 5.5",
    "M16.5 14c2.6.2 4.5 2.2 4.5 5",
};
constexpr VeradGlyphDot peopleDots[] = {{9.0, 8.5, 3.2}, {16.5, 9.0, 2.6}};
constexpr const char* mailPaths[] = {
    "M3.5 7a2 2 0 0 1 2-2h13a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z",
    "M4 7l8 6 8-6",
};
constexpr const char* chevronPaths[] = {
    "M9 5l7 7-7 7",
};
constexpr const char* checkPaths[] = {
    "M5 12.5l4.5 4.5L19 7",
};
// One c carries three curves of six numbers, each measured from the end of the one before: (13.8,
// 18.8), (12.9, 16.2) and (14.7, 14.5).
constexpr const char* palettePaths[] = {
    "M12 3.5a8.5 8.5 0 1 0 0 17c1.2 0 1.8-.8 1.8-1.7 0-1.1-.9-1.6-.9-2.6 0-1 .8-1.7 1.8-1.7h2.1a3.7 3.7 0 0 0 3.7-3.7C20.5 7 16.7 3.5 12 3.5z",
};
// At a line weight of 1.8 the stroke reaches 0.9 inwards, as far as the centre, so these small
// rings look like solid discs.
constexpr VeradGlyphDot paletteDots[] = {{7.6, 11.6, 0.9}, {9.6, 7.6, 0.9}, {14.4, 7.6, 0.9}};
constexpr const char* slidersPaths[] = {
    "M4 7h9",
    "M17 7h3",
    "M4 17h3",
    "M11 17h9",
};
// The knobs fill the gaps in the tracks: the first covers 13 to 17 and the second 7 to 11. A moved
// knob needs its track pieces changed as well.
constexpr VeradGlyphDot slidersDots[] = {{15.0, 7.0, 2.0}, {9.0, 17.0, 2.0}};
constexpr const char* shieldPaths[] = {
    "M12 3.5l7.5 3V12c0 4.5-3.2 8-7.5 9.5C7.7 20 4.5 16.5 4.5 12V6.5z",
    "M9 12l2 2 4-4",
};
constexpr const char* bellPaths[] = {
    "M18 16.5V11a6 6 0 0 0-12 0v5.5L4.5 18h15z",
    "M10 20.5h4",
};
// The slash ends about 8.49 from the centre, which puts both ends on the ring of radius 8.5.
constexpr const char* blockPaths[] = {
    "M6 6l12 12",
};
constexpr VeradGlyphDot blockDots[] = {{12.0, 12.0, 8.5}};
constexpr const char* globePaths[] = {
    "M3.5 12h17",
    "M12 3.5c2.3 2.4 3.5 5.2 3.5 8.5c0 3.3-1.2 6.1-3.5 8.5c-2.3-2.4-3.5-5.2-3.5-8.5c0-3.3 1.2-6.1 3.5-8.5z",
};
constexpr VeradGlyphDot globeDots[] = {{12.0, 12.0, 8.5}};
constexpr const char* infoPaths[] = {
    "M12 11v5.5",
    "M12 7.8h.01",
};
constexpr VeradGlyphDot infoDots[] = {{12.0, 12.0, 8.5}};
constexpr const char* crownPaths[] = {
    "M4 8l4 4 4-6.5 4 6.5 4-4-1.5 10h-13z",
    "M6 20.5h12",
};
constexpr const char* lockPaths[] = {
    "M5.5 12a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v7a2 2 0 0 1-2 2h-9a2 2 0 0 1-2-2z",
    "M8.5 10V7.5a3.5 3.5 0 0 1 7 0V10",
    "M12 14.5v2",
};
// Both teeth start on the shaft, where x + y is 23.5.
constexpr const char* keyPaths[] = {
    "M11 12.5L19.5 4",
    "M16.5 7L19 9.5",
    "M14.5 9l2 2",
};
constexpr VeradGlyphDot keyDots[] = {{8.0, 15.5, 4.0}};
constexpr const char* eyePaths[] = {
    "M2.5 12c2.2-4.3 5.4-6.5 9.5-6.5c4.1 0 7.3 2.2 9.5 6.5c-2.2 4.3-5.4 6.5-9.5 6.5c-4.1 0-7.3-2.2-9.5-6.5z",
};
constexpr VeradGlyphDot eyeDots[] = {{12.0, 12.0, 3.0}};
// The two curves touch at the waist, (12, 12).
constexpr const char* hourglassPaths[] = {
    "M6.5 3.5h11",
    "M6.5 20.5h11",
    "M7.5 3.5c0 4 4.5 5.5 4.5 8.5c0 3-4.5 4.5-4.5 8.5",
    "M16.5 3.5c0 4-4.5 5.5-4.5 8.5c0 3 4.5 4.5 4.5 8.5",
};
// Straight and diagonal rays alike run from about 7.5 to 9.5 from the centre; 5.3 along each axis
// gives 7.5 on the diagonal.
constexpr const char* sunPaths[] = {
    "M12 2.5v2",
    "M12 19.5v2",
    "M2.5 12h2",
    "M19.5 12h2",
    "M5.3 5.3l1.4 1.4",
    "M17.3 17.3l1.4 1.4",
    "M5.3 18.7l1.4-1.4",
    "M17.3 6.7l1.4-1.4",
};
constexpr VeradGlyphDot sunDots[] = {{12.0, 12.0, 4.0}};
constexpr const char* moonPaths[] = {
    "M19.5 14.5A8 8 0 1 1 9.5 4.5a6.5 6.5 0 0 0 10 10z",
};
constexpr const char* devicePaths[] = {
    "M3.5 6a2 2 0 0 1 2-2h13a2 2 0 0 1 2 2v8.5a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z",
    "M9 20.5h6",
    "M12 16.5v4",
};
constexpr const char* musicPaths[] = {
    "M9 17.5V5.5l10.5-2v12",
};
// Each note head touches its stem: 6.5 + 2.5 = 9 and 17 + 2.5 = 19.5.
constexpr VeradGlyphDot musicDots[] = {{6.5, 17.5, 2.5}, {17.0, 15.5, 2.5}};
constexpr const char* typePaths[] = {
    "M5 7V4.5h14V7",
    "M12 4.5v15",
    "M9 19.5h6",
};
constexpr const char* cardPaths[] = {
    "M3.5 7a2 2 0 0 1 2-2h13a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2z",
    "M6 16c.5-1.5 1.5-2.2 2.5-2.2c1 0 2 .7 2.5 2.2",
    "M14 10h4",
    "M14 13.5h3",
};
constexpr VeradGlyphDot cardDots[] = {{8.5, 11.0, 2.0}};
constexpr const char* flagPaths[] = {
    "M5.5 21V4",
    "M5.5 4.5H17l-2 4 2 4H5.5z",
};

// A row's position is its glyph's number, so a swapped or inserted row still compiles but shows
// wrong drawings. The number in each row is the line weight in grid units.
constexpr std::array<VeradGlyphDrawing, kVeradGlyphCount> kDrawings{{
    {"chat", 1.8, chatPaths, {}},
    {"circle", 1.8, circlePaths, circleDots},
    {"games", 1.8, gamesPaths, {}},
    {"person", 1.8, personPaths, personDots},
    {"addFriend", 1.8, addFriendPaths, addFriendDots},
    {"compose", 1.9, composePaths, {}},
    {"search", 2.0, searchPaths, searchDots},
    {"more", 2.6, morePaths, {}},
    {"close", 2.0, closePaths, {}},
    {"back", 2.0, backPaths, {}},
    {"phone", 1.8, phonePaths, {}},
    {"video", 1.8, videoPaths, {}},
    {"plus", 2.0, plusPaths, {}},
    {"mic", 1.9, micPaths, {}},
    {"send", 2.2, sendPaths, {}},
    {"arrowDown", 2.2, arrowDownPaths, {}},
    {"reply", 1.8, replyPaths, {}},
    {"copy", 1.8, copyPaths, {}},
    {"forward", 1.8, forwardPaths, {}},
    {"pin", 1.8, pinPaths, {}},
    {"select", 1.8, selectPaths, selectDots},
    {"delete", 1.8, deletePaths, {}},
    {"recall", 1.8, recallPaths, {}},
    {"edit", 1.8, editPaths, {}},
    {"translate", 1.8, translatePaths, {}},
    {"transcript", 1.8, transcriptPaths, {}},
    {"share", 1.8, sharePaths, {}},
    {"download", 1.8, downloadPaths, {}},
    {"image", 1.8, imagePaths, imageDots},
    {"camera", 1.8, cameraPaths, cameraDots},
    {"file", 1.8, filePaths, {}},
    {"emoji", 1.8, emojiPaths, emojiDots},
    {"tasks", 1.8, tasksPaths, {}},
    {"clock", 2.0, clockPaths, clockDots},
    {"flame", 1.8, flamePaths, {}},
    {"play", 2.0, playPaths, {}},
    {"refresh", 2.0, refreshPaths, {}},
    {"help", 1.8, helpPaths, helpDots},
    {"leave", 1.8, leavePaths, {}},
    {"people", 1.8, peoplePaths, peopleDots},
    {"mail", 1.8, mailPaths, {}},
    {"chevron", 2.0, chevronPaths, {}},
    {"check", 2.2, checkPaths, {}},
    {"palette", 1.8, palettePaths, paletteDots},
    {"sliders", 1.8, slidersPaths, slidersDots},
    {"shield", 1.8, shieldPaths, {}},
    {"bell", 1.8, bellPaths, {}},
    {"block", 1.8, blockPaths, blockDots},
    {"globe", 1.8, globePaths, globeDots},
    {"info", 1.8, infoPaths, infoDots},
    {"crown", 1.8, crownPaths, {}},
    {"lock", 1.8, lockPaths, {}},
    {"key", 1.8, keyPaths, keyDots},
    {"eye", 1.8, eyePaths, eyeDots},
    {"hourglass", 1.8, hourglassPaths, {}},
    {"sun", 1.8, sunPaths, sunDots},
    {"moon", 1.8, moonPaths, {}},
    {"device", 1.8, devicePaths, {}},
    {"music", 1.8, musicPaths, musicDots},
    {"type", 1.8, typePaths, {}},
    {"card", 1.8, cardPaths, cardDots},
    {"flag", 1.8, flagPaths, {}},
}};

} // namespace

// The glyph must be a declared value, as it indexes the table directly. The reference stays valid
// for the whole run, because the table is a static constant.
const VeradGlyphDrawing& veradGlyphDrawing(VeradGlyph glyph) { return kDrawings[static_cast<std::size_t>(glyph)]; }

} // namespace kavo
