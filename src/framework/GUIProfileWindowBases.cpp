/// @file
/// The profile screens' bases.
#include "framework/GUIProfileWindowBases.h"

#include "core/StringUtils.h"
#include "framework/ProfileManagerBase.h"

namespace GameFramework
{

void GUINewProfileWindowBase::Show(WindowResultCode code, int)
{
    GUIFrameworkWindow::Show(code);
}

void GUIRenameProfileWindowBase::Show(WindowResultCode code, bool takeName, const std::wstring& name)
{
    GUIFrameworkWindow::Show(code);
    if (takeName)
        oldName = name;
}

bool GUIRenameProfileWindowBase::RenameProfile(const std::wstring& newName)
{
    if (Nerovane::ToLowerW(newName) == Nerovane::ToLowerW(oldName))
        return true;
    if (profileManager.FindProfile(newName) != nullptr)
        return false;
    // The profile may have gone since the dialog opened: the manager would then do nothing, which is no success.
    if (profileManager.FindProfile(oldName) == nullptr)
        return false;
    profileManager.RenameProfile(oldName, newName);
    return true;
}

void GUIDeleteProfileWindowBase::Show(WindowResultCode code, const std::wstring& name)
{
    GUIFrameworkWindow::Show(code);
    profileName = name;
}

} // namespace GameFramework
