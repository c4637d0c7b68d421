# Which source folders each folder may include from ("folder/file.h"). A folder may always
# include its own files. Only gui, app and tester may include Qt.
set(KOLBRIX_LAYERS_link     "")
set(KOLBRIX_LAYERS_chip     "link")
set(KOLBRIX_LAYERS_image    "link;chip")
set(KOLBRIX_LAYERS_device   "link;chip;image")
set(KOLBRIX_LAYERS_sim      "link")
set(KOLBRIX_LAYERS_viewers  "link;chip;image")
set(KOLBRIX_LAYERS_appmodel "link;chip;image;device")
set(KOLBRIX_LAYERS_runtime  "link;chip;image;device;appmodel;sim;viewers")
set(KOLBRIX_LAYERS_gui      "link;chip;image;device;appmodel")
set(KOLBRIX_LAYERS_cli      "link;chip;image;device;appmodel;runtime;viewers")
set(KOLBRIX_LAYERS_tester   "link;chip;image;device;appmodel;runtime;gui")
set(KOLBRIX_LAYERS_app      "link;chip;image;device;appmodel;runtime;gui;viewers")
set(KOLBRIX_QT_FOLDERS "gui;app;tester")
# Single headers a folder may not use although their folder is allowed: the simulator
# never reaches a host port.
set(KOLBRIX_FORBIDDEN_sim "link/host_ports.h")
