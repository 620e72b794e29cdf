// Control ids of the legacy station page's dialog template, by role. The four per-slot lists are
// indexed by slot - 1.
#pragma once

#include <array>
#include <initializer_list>

namespace first_page_ids {

// Sets the length of the four slot lists and the limit at which ExpandRuns stops.
inline constexpr int kSlots = 48;
using SlotIds = std::array<int, kSlots>;

// A slot list written as runs of consecutive ids: {first, last} pairs.
struct IdRun {
    // Both ends belong to the run: {1488, 1496} stands for nine ids and {1134, 1134} for one.
    int first;
    int last;
};
// Lays the runs end to end, so the order of the runs decides which slot gets which id. Ids past
// the last slot are dropped and slots without an id stay 0, neither of which stops the build;
// after a change the run lengths must still add up to kSlots.
constexpr SlotIds ExpandRuns(std::initializer_list<IdRun> runs) {
    SlotIds ids{};
    int next = 0;
    for (const IdRun& run : runs) {
        for (int id = run.first; id <= run.last && next < kSlots; ++id) {
            ids[next++] = id;
        }
    }
    return ids;
}

// The lengths 9, 1, 7, 2, 8, 2, 8, 2, 8 and 1 make 48. Slot 10 is 1134, slot 11 is 1160 and slot
// 18 is 1497.
inline constexpr SlotIds kSlotTile = ExpandRuns({{1488, 1496},
                                                 {1134, 1134},
                                                 {1160, 1166},
                                                 {1497, 1498},
                                                 {1167, 1174},
                                                 {1499, 1500},
                                                 {1175, 1182},
                                                 {1501, 1502},
                                                 {1183, 1190},
                                                 {1503, 1503}});
// The first five slots use every second id, 1235 to 1243; from slot 6 on the ids are consecutive,
// 1245 to 1287.
inline constexpr SlotIds kSlotProgress = ExpandRuns(
    {{1235, 1235}, {1237, 1237}, {1239, 1239}, {1241, 1241}, {1243, 1243}, {1245, 1287}});
// Slot 9 is 1412 and slot 10 is 1423, while slots 11 and 12 go back to 1413 and 1414. The last two
// runs leave out 1430, which is the id of kLogo.
inline constexpr SlotIds kSlotNumberBox = ExpandRuns(
    {{1415, 1422}, {1412, 1412}, {1423, 1423}, {1413, 1414}, {1424, 1429}, {1431, 1460}});
// Slots 1 to 25 jump between several ranges, for example from 1411 at slot 8 to 1288 at slot 9;
// slots 26 to 48 are 1465 to 1487.
inline constexpr SlotIds kSlotResultButton = ExpandRuns({{1399, 1402},
                                                         {1408, 1411},
                                                         {1288, 1291},
                                                         {1461, 1462},
                                                         {1292, 1295},
                                                         {1403, 1406},
                                                         {1463, 1464},
                                                         {1407, 1407},
                                                         {1465, 1487}});

inline constexpr int kTotalCount = 1215;
inline constexpr int kGoodCount = 1216;
inline constexpr int kBadCount = 1217;
inline constexpr int kTotalCountLabel = 1218;
inline constexpr int kGoodCountLabel = 1219;
inline constexpr int kBadCountLabel = 1220;
inline constexpr int kSerialNumberLabel = 1530;
inline constexpr int kSerialNumber = 1531;
inline constexpr int kProductInfoGroup = 1515;
inline constexpr int kProductInfo = 1516;
inline constexpr int kCountGroup = 1517;
inline constexpr int kFunctionGroup = 1518;
inline constexpr int kReloadParam = 1341;
inline constexpr int kInitial = 1306;
inline constexpr int kBadBlock = 1137;
inline constexpr int kClearRecord = 1063;
inline constexpr int kPretest = 1147;
inline constexpr int kQC = 1157;
inline constexpr int kTime = 1528;
inline constexpr int kAutoDetect = 1198;
inline constexpr int kLoop = 1523;
inline constexpr int kLock = 1527;
inline constexpr int kParamCombo = 1519;
inline constexpr int kLogo = 1430;
inline constexpr int kDetect = 1307;
inline constexpr int kStatus = 1506;
// The hidden server panel: nine edit boxes, five statics, a button and one more static.
inline constexpr int kFirstServerEdit = 1557;
// Counted from kFirstServerEdit, nine ids in a row reach from 1557 to 1565.
inline constexpr int kServerEdits = 9;
// Listed one by one because the ids are neither sorted nor without gaps: index 0 is 1655, index 1
// is 1652, and 1656 is not among them.
inline constexpr std::array<int, 5> kServerStatic = {1655, 1652, 1653, 1654, 1657};
inline constexpr int kServerPanelStatic = 1650;
inline constexpr int kLinkServer = 1504;
inline constexpr int kServerNote = 1579;

}  // namespace first_page_ids
