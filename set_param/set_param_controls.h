// What the Set Param page's logic does to the page's controls, by control id. The Qt page
// implements it over its widgets; ControlStateTable keeps the same states without a window, so
// the logic is tested and decided without one.
#pragma once

#include <map>
#include <string>
#include <vector>

class SetParamControls {
public:
    virtual ~SetParamControls() = default;
    virtual void Show(int id, bool shown) = 0;
    virtual bool IsShown(int id) const = 0;
    virtual void Enable(int id, bool enabled) = 0;
    virtual bool IsEnabled(int id) const = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual bool IsChecked(int id) const = 0;
    // A list's selected position (-1 none) and its entries.
    virtual void SetListPos(int id, int position) = 0;
    virtual int ListPos(int id) const = 0;
    virtual void SetListItems(int id, const std::vector<std::string>& items) = 0;
    virtual std::vector<std::string> ListItems(int id) const = 0;
    // A control's text (caption of a label, box or button; contents of a field).
    virtual void SetText(int id, const std::string& text) = 0;
    virtual std::string Text(int id) const = 0;
    // The caption from the language file: the control's own key, or with `alternative` 5000 or
    // 5001 the key "STR_CheckPCBurnInMark" or "STR_FixedSerialNum".
    virtual void LoadCaption(int id, int alternative) = 0;
};

// The controls' states without a window. Controls start shown, enabled, unchecked, with no list
// position; a caption load records the alternative it was asked for.
class ControlStateTable final : public SetParamControls {
public:
    struct State {
        bool shown = true;
        bool enabled = true;
        bool checked = false;
        int listPos = -1;
        std::vector<std::string> items;
        std::string text;
        int captionAlternative = -1;  // -1: no caption loaded
    };

    void Show(int id, bool shown) override { m_States[id].shown = shown; }
    bool IsShown(int id) const override { return Get(id).shown; }
    void Enable(int id, bool enabled) override { m_States[id].enabled = enabled; }
    bool IsEnabled(int id) const override { return Get(id).enabled; }
    void SetCheck(int id, bool checked) override { m_States[id].checked = checked; }
    bool IsChecked(int id) const override { return Get(id).checked; }
    void SetListPos(int id, int position) override;
    int ListPos(int id) const override { return Get(id).listPos; }
    void SetListItems(int id, const std::vector<std::string>& items) override;
    std::vector<std::string> ListItems(int id) const override { return Get(id).items; }
    void SetText(int id, const std::string& text) override { m_States[id].text = text; }
    std::string Text(int id) const override { return Get(id).text; }
    void LoadCaption(int id, int alternative) override {
        m_States[id].captionAlternative = alternative;
    }

    const State& Get(int id) const;

private:
    std::map<int, State> m_States;
};
