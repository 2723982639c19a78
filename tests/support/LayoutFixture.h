// Layouts for UI tests: files placed in the UI pack of a temporary game folder (selected on the
// calling thread), a registry that records what the builder registers, and a small writer for
// generated layouts.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveFixture.h"
#include "2DControl/XMLInterfacePharse.h"

// A game folder whose archive holds the given layouts under the UI pack ("Login\\Login.xml" is
// the entry UI\Login\Login.xml); the UI pack is selected on the calling thread.
class LayoutPack {
public:
    // `dataFiles` are further entries of the archive, named from its root ("Datas\\CompanyInfo.txt").
    explicit LayoutPack(const std::vector<std::pair<std::string, std::string>>& layouts,
                        const std::vector<FixtureEntry>& dataFiles = {});

private:
    ArchiveFixture m_archive;
};

// Records registrations as the UI manager would keep them: one control per name, the last wins.
class RecordingRegistry : public Ctl2D::IControlRegistry {
public:
    void RegisterControl(const std::string& name, Ctl2D::CCtlBase* control) override {
        controls[name] = control;
        order.push_back(name);
    }
    void RegisterAnimation(const std::string& name, CUIEffect* effect) override { effects[name] = effect; }

    Ctl2D::CCtlBase* Find(const std::string& name) const {
        auto it = controls.find(name);
        return it == controls.end() ? nullptr : it->second;
    }

    std::map<std::string, Ctl2D::CCtlBase*> controls;
    std::map<std::string, CUIEffect*> effects;
    std::vector<std::string> order;
};

// Wraps elements in a Screen or Window root.
std::string ScreenXml(const std::string& body, const std::string& screenAttributes = "");
std::string WindowXml(const std::string& body);
// A Window element with x, y, w, h and a name, holding `body`.
std::string WindowElement(const std::string& name, int x, int y, int w, int h, const std::string& body = "",
                          const std::string& extra = "");
