// The 2D background some states keep on the background layer, switched once per frame by id.
#pragma once

// Declares a background interface whose implementations can be deleted through the base pointer
// and whose Update does nothing unless overridden, and a non-copyable manager that holds two such
// pointers, null at first, beside separate current, requested and previous ids, which start at 0.
class IBackground {
public:
    virtual ~IBackground() = default;
    virtual void Update() {}
};

class CBackgroundMgr {
public:
    CBackgroundMgr();
    ~CBackgroundMgr();
    CBackgroundMgr(const CBackgroundMgr&) = delete;
    CBackgroundMgr& operator=(const CBackgroundMgr&) = delete;
    static CBackgroundMgr* Instance();

    void Initialize();
    void Request(int id);
    void Apply();
    void Release();

    static IBackground* CreateBackground(int id);

    int GetCurrentId() const { return m_nCurId; }
    int GetRequestedId() const { return m_nRequestedId; }
    int GetPrevId() const { return m_nPrevId; }
    IBackground* GetBackground() const { return m_pBackground; }

private:
    IBackground* m_pBackground = nullptr;
    int m_nCurId = 0;
    int m_nRequestedId = 0;
    int m_nPrevId = 0;
    IBackground* m_pLeaving = nullptr;
};
