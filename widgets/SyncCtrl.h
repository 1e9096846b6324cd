// Groups of value controls that show one quantity (a slider, an edit field,
// a curve preview): ISyncCtrl and its implementation CSyncCtrl. The group
// owns its members, keeps the authoritative copy of the model and carries a
// change made in one member to the others; the dialog hears of a user change
// through one WM_COMMAND per member id.
#pragma once

#include "NumericCtrl.h"
#include "Wnd.h"

#include <vector>

class IUnitCtrl;

// Member type codes of AddCtrl and Init.
#define SYNC_CTRL_SLIDER 1001
#define SYNC_CTRL_EDIT 1002
#define SYNC_CTRL_GRAPH 1003

class ISyncCtrl
{
  public:
    virtual BOOL Init(CWnd* dialog, int count, const UINT* types, const UINT* ids) = 0;
    virtual void OnMemberChanged(UINT id) = 0;
    virtual BOOL AddCtrl(UINT type, UINT id) = 0;
    virtual BOOL RemoveCtrlById(UINT id, BOOL destroy) = 0;
    virtual CWnd* GetDialog() const = 0;
    virtual CNumericCtrl* GetNumeric() = 0;
    virtual ~ISyncCtrl() = default;
    virtual void EnableAll(BOOL enable) = 0;
    virtual void Sync(IUnitCtrl* source) = 0;
    virtual BOOL RemoveCtrl(IUnitCtrl* control, BOOL destroy) = 0;
    virtual void RemoveAll() = 0;
};

class CSyncCtrl : public ISyncCtrl
{
  public:
    CSyncCtrl() = default;
    ~CSyncCtrl() override;
    CSyncCtrl(const CSyncCtrl&) = delete;
    CSyncCtrl& operator=(const CSyncCtrl&) = delete;

    // Stores the dialog and adds each (type, id) pair in order; TRUE only
    // when every pair was added.
    BOOL Init(CWnd* dialog, int count, const UINT* types, const UINT* ids) override;
    void OnMemberChanged(UINT id) override;
    // FALSE for an id already in the group, an unknown type, or a control
    // that cannot take its placeholder's place; the group is then unchanged.
    BOOL AddCtrl(UINT type, UINT id) override;
    BOOL RemoveCtrlById(UINT id, BOOL destroy) override;
    CWnd* GetDialog() const override { return m_dialog; }
    CNumericCtrl* GetNumeric() override { return &m_model; }
    void EnableAll(BOOL enable) override;
    // With a source: the group takes the source's model, the other members
    // follow, and when any of them changed the dialog gets WM_COMMAND for
    // every member id (not 0). Without one: the members follow silently.
    void Sync(IUnitCtrl* source) override;
    BOOL RemoveCtrl(IUnitCtrl* control, BOOL destroy) override;
    void RemoveAll() override;

    // Step index, range and value, then the members follow without a
    // notification.
    void Setup(const CNumericSettings& settings);

    int GetCount() const { return static_cast<int>(m_members.size()); }
    IUnitCtrl* GetMember(int index) const { return m_members[static_cast<size_t>(index)]; }
    IUnitCtrl* FindMember(UINT id) const;

  private:
    CWnd* m_dialog = nullptr;
    CNumericCtrl m_model;
    std::vector<IUnitCtrl*> m_members;
};
