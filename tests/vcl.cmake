# The toolkit's labels: painted by their form or panel, seen by a screen
# reader as elements of their own.
if(LUMIVANE_GUI)
  lumivane_test(test_Labels SOURCES test_Labels.cpp support/GuiTestMain.cpp
    LIBS vcl_qt LABELS vcl)
endif()

# The painted control: its canvas, keys, clicks and accessible parts; the
# save dialog's seam.
if(LUMIVANE_GUI)
  lumivane_test(test_PaintBox SOURCES test_PaintBox.cpp support/GuiTestMain.cpp
    LIBS vcl_qt LABELS vcl)
endif()

# What a user changes in a combo box or a spin edit reaches the program.
if(LUMIVANE_GUI)
  lumivane_test(test_ChangeEvents SOURCES test_ChangeEvents.cpp support/GuiTestMain.cpp
    LIBS vcl_qt LABELS vcl)
endif()
