#include "frontend/FormPlace.h"

#include "frontend/WindowPlacement.h"

void LoadFormPlace(TForm& form, const TIniFile& ini, const std::string& section, TSize smallestClient)
{
    // A stored size or position that cannot work is brought back; it would
    // be written back at closing and come again at every start.
    const TScreenExtent screen = LargestScreenExtent();
    const TRect systemPlaced = form.BoundsRect();
    // The stored sizes are the frame's: the smallest client size with the frame.
    const int smallestHeight =
        smallestClient.Height > 0 ? smallestClient.Height + form.Height() - form.ClientHeight() : 0;
    const int smallestWidth = smallestClient.Width > 0 ? smallestClient.Width + form.Width() - form.ClientWidth() : 0;
    form.SetTop(UsableWindowPosition(ini.ReadInteger(section, "Top", form.Top())));
    form.SetLeft(UsableWindowPosition(ini.ReadInteger(section, "Left", form.Left())));
    form.SetHeight(UsableWindowSize(ini.ReadInteger(section, "Height", form.Height()), form.Height(), screen.Height,
                                    smallestHeight));
    form.SetWidth(
        UsableWindowSize(ini.ReadInteger(section, "Width", form.Width()), form.Width(), screen.Width, smallestWidth));
    // So is a stored place out of sight (its screen since unplugged); a
    // window the settings did not move stays where the system put it.
    if (form.BoundsRect() != systemPlaced) {
        const TRect visible = VisibleWindowRect(form.BoundsRect(), ScreenWorkAreas());
        form.SetBounds(visible.Left, visible.Top, visible.Width, visible.Height);
    }
}

void SaveFormPlace(const TForm& form, TIniFile& ini, const std::string& section)
{
    if (form.WindowState() != TWindowState::wsNormal)
        return;
    ini.WriteInteger(section, "Top", form.Top());
    ini.WriteInteger(section, "Left", form.Left());
    ini.WriteInteger(section, "Height", form.Height());
    ini.WriteInteger(section, "Width", form.Width());
}
