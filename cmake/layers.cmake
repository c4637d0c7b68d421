# Which source folders each folder may include from ("folder/file.h"). A folder may always
# include its own files. Only gui, app and tester may include Qt.
set(KOLBRIX_LAYERS_base     "")
set(KOLBRIX_LAYERS_link     "base")
set(KOLBRIX_LAYERS_chip     "base")
# The image and what is computed from it know the chip, never the wire.
set(KOLBRIX_LAYERS_image    "base;chip")
set(KOLBRIX_LAYERS_device   "base;link;chip;image")
# The simulated chip keeps its own chip facts: a wrong host table must meet a chip that disagrees.
set(KOLBRIX_LAYERS_sim      "base;link")
set(KOLBRIX_LAYERS_viewers  "base;chip;image")
set(KOLBRIX_LAYERS_appmodel "base;link;chip;image;device")
# The wiring of a run (port, simulator, signals, checks of the run's input); the commands
# themselves live with the program that offers them.
set(KOLBRIX_LAYERS_runtime  "base;link;chip;image;sim")
set(KOLBRIX_LAYERS_gui      "base;link;chip;image;device;appmodel")
set(KOLBRIX_LAYERS_cli      "base;link;chip;image;device;appmodel;runtime;viewers")
set(KOLBRIX_LAYERS_tester   "base;link;chip;image;device;appmodel;runtime;gui")
# The windows over the viewers' computations, beside the shared Qt pieces.
set(KOLBRIX_LAYERS_viewer_windows "base;chip;image;appmodel;gui;viewers")
set(KOLBRIX_LAYERS_app      "base;link;chip;image;device;appmodel;runtime;gui;viewers;viewer_windows")
set(KOLBRIX_QT_FOLDERS "gui;viewer_windows;app;tester")
# Single headers a folder may not use although their folder is allowed: the simulator
# never reaches a host port.
set(KOLBRIX_FORBIDDEN_sim "link/host_ports.h")
