// The edit lock: every setting control stays disabled until Edit; editing ends with a save or
// with leaving the page without saving.
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"

using namespace set_param_ids;

namespace {

// The controls the edit switch enables and disables (labels, boxes, lists and check boxes of the
// groups, "Detect" and "Manual" included).
constexpr int kEditableControls[] = {
    1768, 1216, 1769, 1217, 1559, 1218, 1779, 1770, 1520, 1561, 1536, 1664, 1554, 1530, 1541,
    1219, 1542, 1553, 1221, 1567, 1640, 1761, 1535, 1777, 1571, 1220, 1272, 1549, 1225, 1275,
    1533, 1534, 1569, 1551, 1539, 1547, 1543, 1570, 1572, 1602, 1600, 1601, 1607, 1609, 1610,
    1762, 1537, 1763, 1555, 1780, 1573, 1574, 1575, 1810, 1519, 1576, 1811, 1556, 1577, 1215,
    1578, 1648, 1235, 1812, 1557, 1890, 1891, 1579, 1813, 1558, 1814, 1562, 1580, 1901};
static_assert(std::size(kEditableControls) == 74);

}  // namespace

void SetParamLogic::EnablePageControls(bool enable) {
    for (const int id : kEditableControls) {
        m_Controls.Enable(id, enable);
    }
    m_Controls.Enable(kUsePartialSize, false);
    EnableCeMap(enable && m_Controls.IsChecked(kCeMapEnable));
}

void SetParamLogic::EnableCeMap(bool enabled) {
    EnableAll({kCh0Group, kCh1Group}, enabled);
    for (int ce = 0; ce < kCesPerChannel; ++ce) {
        m_Controls.Enable(kCh0FirstCe + ce, enabled);
        m_Controls.Enable(kCh1FirstCe + ce, enabled);
    }
}

void SetParamLogic::SetEditButtons(bool enable, bool relayout) {
    EnableAll({kSave, kSaveAs, kCreateIni}, enable);
    if (relayout) {
        EnablePageControls(enable);
        if (enable) {
            ApplyStationLayout(m_StationSel);
        }
    }
}

void SetParamLogic::BeginEditing() {
    m_EditMode = true;
    m_Saved = false;
    EnableAll({kSave, kSaveAs}, true);
    m_Controls.Enable(kEdit, false);
    EnableAll({kStationList, kStationLabel, kCreateIni}, true);
    EnablePageControls(true);
    OnStationChange();
}

void SetParamLogic::EndEditing() {
    m_Saved = true;
    m_EditMode = false;
    EnableAll({kSave, kSaveAs, kCreateIni}, false);
    m_Controls.Enable(kEdit, true);
    EnableAll({kStationList, kStationLabel}, false);
}

void SetParamLogic::OnStationChange() {
    m_StationSel = m_Controls.ListPos(kStationList);
    EnableAll({kSerialNum, kSerialNumButton}, false);
    m_Station = m_StationSel;
    ApplyStationLayout(m_StationSel);
}
