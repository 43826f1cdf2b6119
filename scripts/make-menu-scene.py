#!/usr/bin/env python3
"""Writes the main menu scene (content/scenes/menu.json) and the card slide
clips (content/animations/*.json). The menu is 16 cards and a few panels;
laying them out by hand would repeat the same card 16 times.
Run from the repository root: python3 scripts/make-menu-scene.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
WHITE = [1, 1, 1, 1]

# Card n loads build index n. (level key, caption key, picture, star list,
# the three star time limits shown when the card is centred).
CARDS = [
    ("Intro", "card_intro", "card-intro", "intoStars", ["", "", ""]),
    ("Area", "card_area", "", "areaStars", ["", "", ""]),
    ("Zone", "card_zone", "", "zoneStars", ["", "", ""]),
    ("Towers", "card_towers", "", "towersStar", ["", "", ""]),
    ("Roof", "card_roof", "card-level1", "l1stars", ["1:59", "3:00", "3:01+"]),
    ("Office", "card_office", "", "officeStars", ["1:59", "2:59", "3:00+"]),
    ("SunSet", "card_sunset", "", "sunsetStars", ["1:50", "2:40", "2:41+"]),
    ("Streets", "card_streets", "", "streetStars", ["1:40", "1:59", "2:00+"]),
    ("Chamber", "card_chamber", "", "chamberStars", ["1:20", "1:40", "1:41+"]),
    ("Storage", "card_storage", "", "storageStars", ["3:00", "3:40", "4:00+"]),
    ("Streets2", "card_streets2", "", "street2Stars", ["1:59", "2:30", "2:40+"]),
    ("Parking", "card_parking", "", "parkingStars", ["1:45", "2:19", "2:20+"]),
    ("Sky", "card_sky", "", "skySkaperStars", ["1:20", "1:59", "2:20+"]),
    ("Constract", "card_constract", "", "constructionStars", ["0:59", "1:35", "2:00+"]),
    ("Escape", "card_escape", "", "escapeStars", ["0:59", "2:59", "3:00+"]),
    ("Delivery", "card_delivery", "", "deliveryStars", ["2:00+", "1:30", "1:29"]),
]
CARD_COLORS = [
    [0.23, 0.42, 0.62], [0.45, 0.36, 0.25], [0.30, 0.45, 0.30], [0.40, 0.30, 0.48],
    [0.62, 0.40, 0.22], [0.28, 0.35, 0.45], [0.66, 0.36, 0.30], [0.35, 0.35, 0.38],
]
# Place of a card by state: x in reference units and scale.
PLACES = {1: (-1400, 0.6), 2: (-600, 0.75), 3: (0, 1.0), 4: (600, 0.75), 5: (1400, 0.6)}
CLIPS = {
    "backright": (5, 4), "rightup": (4, 3), "a": (3, 2), "backleft": (2, 1),
    "leftreturn": (1, 2), "leftup": (2, 3), "goright": (3, 4), "righthide": (4, 5),
}
CLIP_SECONDS = 0.3
CARD_Y = 70
LANGUAGES = [
    ("English", "English"), ("Russian", "Русский"), ("ChineseSimplified", "简体中文"),
    ("German", "Deutsch"), ("Korean", "한국어"), ("French", "Français"),
    ("Polish", "Polski"), ("Spanish", "Español"), ("Portuguese", "Português"),
]
COMIC_PAGES = 7
COMIC_COLORS = [
    [0.10, 0.12, 0.20], [0.22, 0.14, 0.10], [0.12, 0.20, 0.16], [0.20, 0.10, 0.18],
    [0.10, 0.18, 0.24], [0.24, 0.20, 0.10], [0.16, 0.16, 0.16],
]


def place(state):
    return PLACES[max(1, min(5, state))]


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "UiRect", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


FILL = dict(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0))


def obj(name, components, children=None, active=True, **extra):
    o = {"name": name, "components": components}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    o.update(extra)
    return o


def text(key, size, color=WHITE, align="MiddleCenter", literal=""):
    comps = [{"type": "Text", "text": literal, "fontSize": size, "alignment": align,
              "color": color}]
    if key:
        comps.append({"type": "LocalizedCaption", "key": key})
    return comps


def label(key, size=36, literal=""):
    return obj("Label", [rect(**FILL)] + text(key, size, literal=literal))


def button(name, pos, size, key, controls, color=(0.12, 0.12, 0.14, 0.9), active=True,
           anchor=(0.5, 0.5), extra=None, label_size=36, literal=""):
    comps = [rect(anchor, pos=pos, size=size), {"type": "Image", "color": list(color)},
             {"type": "Button"}]
    for target, operation in controls:
        control = {"type": "MenuControl", "operation": operation}
        if target:
            control["target"] = target
        comps.append(control)
    comps += extra or []
    return obj(name, comps, [label(key, label_size, literal)], active=active)


def level_button(name, pos, size, key, target, operation):
    return obj(name, [rect(pos=pos, size=size), {"type": "Image", "color": [0.12, 0.12, 0.14, 0.9]},
                      {"type": "Button"},
                      {"type": "LevelControl", "target": target, "operation": operation}],
               [label(key)])


def card(n):
    key, caption, picture, stars, limits = CARDS[n - 1]
    state = n + 2
    x, scale = place(state)
    path = f"/Menu/Cards/Card{n}"
    locked = n >= 6
    star_children = []
    for i in range(3):
        star_children.append(obj(f"Slot{i}", [rect(pos=((i - 1) * 110, 0), size=(96, 96)),
                                              {"type": "Image", "sprite": "star",
                                               "color": [0.25, 0.25, 0.28, 1]}]))
    for i in range(3):
        star_children.append(obj(f"Star{i}", [rect(pos=((i - 1) * 110, 0), size=(96, 96)),
                                              {"type": "Image", "enabled": False,
                                               "sprite": "star", "color": [1, 0.8, 0.2, 1]}]))
    children = [
        obj("Picture", [rect((0.5, 1), pos=(0, -200), size=(520, 360)),
                        {"type": "Image", "sprite": picture,
                         "color": WHITE if picture else CARD_COLORS[n % len(CARD_COLORS)] + [1]}]),
        obj("Name", [rect((0.5, 1), pos=(0, -420), size=(540, 80))] + text(caption, 46)),
        obj("Stars", [rect((0.5, 0), pos=(0, 130), size=(340, 100))], star_children),
    ]
    if 5 <= n <= 15:
        children.append(obj("BestTime", [rect((0.5, 0), pos=(0, 45), size=(400, 70))] +
                            text("", 40, literal="0:00")))
    deactive = []
    if locked:
        children.append(obj("LockShade", [rect(**FILL),
                                          {"type": "Image", "color": [0, 0, 0, 0.6]}]))
        children.append(obj("Lock", [rect(pos=(0, 40), size=(200, 200)),
                                     {"type": "Image", "sprite": "lock",
                                      "color": [0.9, 0.9, 0.9, 1]}]))
        deactive = [f"{path}/LockShade", f"{path}/Lock"]
    children.append(obj("ComingSoon", [rect(pos=(0, -140), size=(540, 90)),
                                       {"type": "Image", "color": [0.08, 0.08, 0.1, 0.85]}],
                        [label("menu_coming_soon", 40)], active=False))
    comps = [
        rect(pos=(x, CARD_Y), size=(560, 640)),
        {"type": "Image", "color": [0.16, 0.17, 0.2, 0.95]},
        {"type": "Button", "interactable": True},
        {"type": "Animation", "clips": list(CLIPS)},
        {"type": "MenuButton", "lvl": n, "logic": "/Menu", "state": state,
         "timesText": limits,
         "timerText": ["/Menu/Times/Limit0/Text", "/Menu/Times/Limit1/Text",
                       "/Menu/Times/Limit2/Text"],
         "deactive": deactive, "active": [], "comingSoon": f"{path}/ComingSoon"},
    ]
    return obj(f"Card{n}", comps, children, position=[x, CARD_Y, 0], scale=[scale, scale, 1])


def times_panel():
    limits = []
    for i in range(3):
        stars = [obj(f"Star{j}", [rect((0, 0.5), pos=(30 + j * 44, 0), size=(40, 40)),
                                  {"type": "Image", "sprite": "star", "color": [1, 0.8, 0.2, 1]}])
                 for j in range(3 - i)]
        limits.append(obj(f"Limit{i}", [rect(pos=((i - 1) * 300, 0), size=(280, 60))],
                          stars + [obj("Text", [rect((1, 0.5), pos=(-60, 0), size=(140, 60))] +
                                       text("", 34, literal=""))]))
    return obj("Times", [rect((0.5, 0), pos=(0, 225), size=(920, 70))], limits)


def language_panel():
    buttons = []
    for i, (language, shown) in enumerate(LANGUAGES):
        col, row = i % 3, i // 3
        buttons.append(obj(language, [
            rect(pos=((col - 1) * 420, 170 - row * 130), size=(380, 100)),
            {"type": "Image", "color": [0.15, 0.2, 0.3, 0.95]}, {"type": "Button"},
            {"type": "LanguageButton", "panel": "/Menu/FirstLaunch",
             "language": language, "displayName": shown}],
            [label(f"lang_{language}", 40, literal=shown)]))
    return obj("Language", [
        rect(**FILL), {"type": "Image", "color": [0.05, 0.06, 0.09, 1]}],
        [obj("Title", [rect((0.5, 1), pos=(0, -120), size=(1400, 100))] +
             text("lang_title", 64))] + buttons +
        [obj("Chosen", [rect(pos=(0, -250), size=(800, 70))] + text("", 44)),
         button("Continue", (0, -380), (460, 110), "lang_continue",
                [("/Menu/FirstLaunch", "StartTutorial")], color=(0.2, 0.45, 0.25, 1),
                active=False)])


def comics():
    boxes = []
    for i in range(COMIC_PAGES):
        boxes.append(obj(f"Box{i}", [rect((0.5, 0), pos=(0, 200), size=(1500, 160)),
                                     {"type": "Image", "color": [0, 0, 0, 0.7]}],
                         [label(f"comics_{i + 1}", 40)], active=i == 0))
    slides = [""] * COMIC_PAGES
    return obj("Comics", [
        rect(**FILL), {"type": "Image", "color": [0, 0, 0, 1]},
        {"type": "ComicsManager", "mainImg": "/Menu/FirstLaunch/Comics/Page",
         "slides": slides, "boxText": [f"/Menu/FirstLaunch/Comics/Box{i}"
                                       for i in range(COMIC_PAGES)],
         "loadingScreen": "/Menu/FirstLaunch/Comics/Loading"}],
        [obj("Page", [rect(**FILL), {"type": "Image", "color": COMIC_COLORS[0] + [1]},
                      {"type": "UiTween", "duration": 0.2}])] + boxes +
        [level_button("Next", (760, -440), (300, 100), "comics_next",
                      "/Menu/FirstLaunch/Comics", "NextPage"),
         level_button("Skip", (-760, -440), (300, 100), "comics_skip",
                      "/Menu/FirstLaunch/Comics", "SkipComics"),
         obj("Loading", [rect(**FILL), {"type": "Image", "color": [0, 0, 0, 1]}],
             [label("loadingtext", 64)], active=False)],
        active=False)


def panel(name, title_key, children=(), active=False):
    return obj(name, [rect(size=(1200, 760)), {"type": "Image", "color": [0.08, 0.09, 0.12, 0.97]}],
               [obj("Title", [rect((0.5, 1), pos=(0, -70), size=(1000, 90))] + text(title_key, 56))]
               + list(children)
               + [button("Close", (0, -300), (320, 90), "menu_close",
                         [(f"/Menu/{name}", "HidePanel")])], active=active)


MAPS = ["Roofs", "Area", "Zone", "Towers", "Office", "Sunset", "Streets", "Chamber", "Storage",
        "Streets_2", "Parking", "Skyscrapper", "Constraction", "Escape"]
REGIONS = ["ru", "eu", "sa", "us", "usw", "kr", "cae", "asia"]
ONLINE = "/Menu/Online"
# A widget that takes no press and draws nothing of its own: presses on a
# window stop there instead of reaching what lies below.
BLOCKER = {"type": "Button", "interactable": False, "disabledColor": WHITE}


def net_button(name, pos, size, literal, operation, target=None, input_path=None,
               color=(0.12, 0.12, 0.14, 0.9), extra=None, key=""):
    control = {"type": "NetworkControl", "operation": operation}
    if target:
        control["target"] = target
    if input_path:
        control["input"] = input_path
    comps = [rect(pos=pos, size=size), {"type": "Image", "color": list(color)}, {"type": "Button"},
             control] + (extra or [])
    return obj(name, comps, [label(key, 32, literal)])


def input_field(name, path, pos, size, placeholder="", interactable=True, password=False):
    field = {"type": "InputField", "textComponent": f"{path}/Text",
             "placeholder": f"{path}/Placeholder", "characterLimit": 32,
             "interactable": interactable, "password": password}
    return obj(name, [rect(pos=pos, size=size), {"type": "Image", "color": [0.2, 0.2, 0.25, 1]},
                      field],
               [obj("Text", [rect(**FILL)] + text("", 32, align="MiddleLeft")),
                obj("Placeholder", [rect(**FILL)] + text("", 32, color=[0.6, 0.6, 0.6, 1],
                                                         align="MiddleLeft", literal=placeholder))])


def dropdown(name, path, pos, size, options, extra=None):
    return obj(name, [rect(pos=pos, size=size), {"type": "Image", "color": [0.2, 0.2, 0.25, 1]},
                      {"type": "Dropdown", "options": options, "value": 0,
                       "captionText": f"{path}/Caption"}] + (extra or []),
               [obj("Caption", [rect(**FILL)] + text("", 32, literal=options[0]))])


def online_panel():
    entry_path = f"{ONLINE}/Rooms/Entry"
    entry = obj("Entry", [rect((0.5, 1), pos=(0, -40), size=(520, 64)),
                          {"type": "Image", "color": [0.16, 0.18, 0.24, 1]}, {"type": "Button"},
                          {"type": "RoomListing", "_roomName": f"{entry_path}/Name",
                           "_mapName": f"{entry_path}/Map", "playersCount": f"{entry_path}/Count",
                           "locked": f"{entry_path}/Lock"}],
                [obj("Name", [rect((0, 0.5), pos=(150, 0), size=(280, 60))] + text("", 30)),
                 obj("Map", [rect((0, 0.5), pos=(340, 0), size=(120, 60))] + text("", 26)),
                 obj("Count", [rect((1, 0.5), pos=(-40, 0), size=(80, 60))] + text("", 30)),
                 obj("Lock", [rect((1, 0.5), pos=(-100, 0), size=(40, 40)),
                              {"type": "Image", "sprite": "lock", "color": WHITE}], active=False)],
                active=False)
    create = f"{ONLINE}/Create"
    children = [
        obj("Title", [rect((0.5, 1), pos=(0, -50), size=(1000, 80))] + text("menu_multiplayer", 52)),
        obj("PlayerIcon", [rect((0, 1), pos=(90, -60), size=(80, 80)),
                           {"type": "Image", "sprite": "avatar", "color": [0.6, 0.85, 1, 1]}]),
        obj("PlayerName", [rect((0, 1), pos=(300, -60), size=(320, 60))] +
            text("", 34, align="MiddleLeft")),
        obj("Notice", [rect((0.5, 0), pos=(0, 40), size=(1300, 50))] +
            text("", 30, color=[1, 0.6, 0.4, 1]), active=False),
        dropdown("Region", f"{ONLINE}/Region", (560, 440 - 70), (200, 60), REGIONS,
                 [{"type": "ChangeRegion", "dropValue": f"{ONLINE}/Region",
                   "gameVersion": "1.99"}]),
        obj("Rooms", [rect(pos=(-330, 20), size=(560, 560)),
                      {"type": "Image", "color": [0.05, 0.06, 0.08, 0.9]},
                      {"type": "RoomLayoutGroup", "roomList": entry_path, "rowHeight": 72}],
            [entry]),
        net_button("Refresh", (-330, -300), (260, 70), "Refresh", "Refresh", f"{ONLINE}/Rooms"),
        obj("Create", [rect(pos=(330, 20), size=(560, 560)),
                       {"type": "Image", "color": [0.05, 0.06, 0.08, 0.9]}], [
            input_field("RoomName", f"{create}/RoomName", (0, 220), (480, 64)),
            dropdown("Map", f"{create}/Map", (-100, 130), (280, 64), MAPS,
                     [{"type": "ChangeSprite", "createRoom": f"{create}/CreateButton",
                       "source": f"{create}/Preview"}]),
            obj("Preview", [rect(pos=(160, 130), size=(160, 90)),
                            {"type": "Image", "color": [0.3, 0.3, 0.35, 1]}]),
            dropdown("MaxPlayers", f"{create}/MaxPlayers", (0, 40), (280, 64),
                     ["5", "4", "3", "2"]),
            net_button("Private", (-150, -50), (180, 64), "Private", "ChangePrivateStatus",
                       f"{create}/CreateButton", f"{create}/Password"),
            input_field("Password", f"{create}/Password", (110, -50), (300, 64), "Password",
                        interactable=False, password=True),
            obj("CreateButton", [rect(pos=(0, -180), size=(360, 90)),
                                 {"type": "Image", "color": [0.2, 0.5, 0.25, 1]}, {"type": "Button"},
                                 {"type": "CreateRoom", "_roomName": f"{create}/RoomName/Text",
                                  "_mapName": f"{create}/Map/Caption", "field": f"{create}/RoomName",
                                  "placedGrey": f"{create}/RoomName/Placeholder",
                                  "mapChooser": f"{create}/Map",
                                  "maxPlayersDrop": f"{create}/MaxPlayers",
                                  "passwordInput": f"{create}/Password",
                                  "notReady": "/Menu/Missing", "maxPlayer": 5},
                                 {"type": "NetworkControl", "operation": "OnClick_CreateRoom"}],
                [label("createGame_btn", 36, "Create")]),
        ]),
        button("Close", (0, -380), (300, 70), "menu_close", [(ONLINE, "HidePanel")]),
        obj("Nickname", [rect(size=(800, 360)), {"type": "Image", "color": [0.1, 0.1, 0.14, 1]},
                         BLOCKER], [
            obj("Title", [rect(pos=(0, 110), size=(700, 70))] + text("", 40, literal="Nickname")),
            input_field("Field", f"{ONLINE}/Nickname/Field", (0, 10), (560, 70)),
            net_button("Ok", (0, -110), (260, 80), "OK", "AcceptPlayerNickname", "/Menu/Network",
                       f"{ONLINE}/Nickname/Field"),
        ], active=False),
        obj("PasswordWindow", [rect(size=(800, 360)), {"type": "Image", "color": [0.1, 0.1, 0.14, 1]},
                         BLOCKER], [
            obj("Title", [rect(pos=(0, 110), size=(700, 70))] + text("", 40, literal="Password")),
            input_field("Field", f"{ONLINE}/PasswordWindow/Field", (0, 10), (560, 70),
                        password=True),
            net_button("Ok", (-150, -110), (240, 80), "OK", "EnterPassword", "/Menu/Network",
                       f"{ONLINE}/PasswordWindow/Field"),
            net_button("Cancel", (150, -110), (240, 80), "Cancel", "ClosePassword",
                       f"{ONLINE}/PasswordWindow"),
        ], active=False),
    ]
    # The whole screen, opaque, and a widget that takes no click: nothing of
    # the menu below shows through or answers a press.
    return obj("Online", [rect(**FILL), {"type": "Image", "color": [0.07, 0.08, 0.11, 1]},
                          BLOCKER,
                          {"type": "LobbyCanvas", "_roomLayoutGroup": f"{ONLINE}/Rooms"}],
               children, active=False)


def network_entry():
    return obj("Network", [
        {"type": "NetworkMenuLogic", "mpMenu": ONLINE,
         "nicknamePanel": f"{ONLINE}/Nickname", "playerName": f"{ONLINE}/PlayerName",
         "playerIcon": f"{ONLINE}/PlayerIcon", "noticeText": f"{ONLINE}/Notice",
         "nickName": "Player"},
        {"type": "MainCanvasManage", "_lobbyCanvas": ONLINE},
        {"type": "LobbyNetwork", "enabled": False, "passwordUI": f"{ONLINE}/PasswordWindow",
         "passwordField": f"{ONLINE}/PasswordWindow/Field"}])

# Flag colours by the language order of the options (no flag pictures yet).
FLAG_COLORS = [
    [0.20, 0.30, 0.70, 1], [0.85, 0.85, 0.90, 1], [0.85, 0.15, 0.15, 1], [0.95, 0.75, 0.10, 1],
    [0.95, 0.95, 0.95, 1], [0.15, 0.30, 0.80, 1], [0.90, 0.20, 0.30, 1], [0.95, 0.60, 0.10, 1],
    [0.10, 0.55, 0.25, 1],
]


def option_row(name, y, caption, widget, value_name=None):
    children = [obj("Caption", [rect(pos=(-330, y), size=(360, 70))] +
                    text("", 36, align="MiddleLeft", literal=caption)), widget]
    if value_name:
        children.append(obj(value_name, [rect(pos=(360, y), size=(140, 70))] +
                            text("", 36, literal="0")))
    return children


def slider(name, y, low, high, value):
    return obj(name, [rect(pos=(40, y), size=(420, 40)),
                      {"type": "Image", "color": [0.25, 0.25, 0.3, 1]},
                      {"type": "Slider", "minValue": low, "maxValue": high, "value": value}])


def toggle(name, y, on=False):
    return obj(name, [rect(pos=(40, y), size=(70, 70)),
                      {"type": "Image", "color": [0.25, 0.25, 0.3, 1]},
                      {"type": "Toggle", "isOn": on}])


def gamepad_menu(switch):
    """The options' gamepad switch also chooses the gamepad control scheme
    (GamepadMenu stores it; the next level applies it)."""
    switch["components"].append({"type": "GamepadMenu"})
    return switch


def options_panel():
    o = "/Menu/Options"
    flags = [obj(f"Flag{i}", [rect(pos=(0, 0), size=(10, 10)),
                              {"type": "Image", "color": FLAG_COLORS[i]}], active=False)
             for i in range(len(LANGUAGES))]
    rows = (option_row("Sensitivity", 230, "Sensitivity", slider("SensSlider", 230, 0, 5, 1),
                       "SensValue")
            + option_row("Volume", 150, "Volume", slider("VolumeSlider", 150, 0, 1, 1),
                         "VolumeValue")
            + option_row("Fps", 70, "30 FPS", toggle("FpsToggle", 70))
            + option_row("Gamepad", -10, "Gamepad", gamepad_menu(toggle("GamepadToggle", -10))))
    children = rows + [
        obj("Flags", [rect(size=(10, 10))], flags),
        obj("Flag", [rect(pos=(-300, -110), size=(120, 80)),
                     {"type": "Image", "color": FLAG_COLORS[0]}]),
        button("Language", (0, -110), (420, 90), "menu_language",
               [("/Menu/FirstLaunch", "ShowPanel"), ("/Menu/FirstLaunch", "OpenFromSettings"),
                ("/Menu/Options", "HidePanel")]),
        button("SignIn", (-240, -210), (420, 90), "signIn_btn", [(o, "SignInOut")]),
        button("AllLevels", (240, -210), (420, 90), "menu_all_levels",
               [("/Menu", "OpenAllLevels")]),
    ]
    p = panel("Options", "menu_options", children)
    p["components"].append({
        "type": "OptionsLogic", "fps_lock": f"{o}/FpsToggle", "sensivity": f"{o}/SensSlider",
        "volume": f"{o}/VolumeSlider", "flags": [f"{o}/Flags/Flag{i}" for i in range(9)],
        "localizationFlag": f"{o}/Flag", "sensText": f"{o}/SensValue",
        "volumeText": f"{o}/VolumeValue", "signOutText": f"{o}/SignIn/Label",
        "gamepadToggle": f"{o}/GamepadToggle"})
    return p


# The skin previews (templates; root names are the skins' shown names), in
# front of the menu camera; the shop hides the menu's backdrop over them.
SKINS = ["body-runner", "body-rovive", "body-soldier", "body-neon"]
SHOP_BAR = [0.08, 0.09, 0.12, 1]


def skin_previews():
    return obj("SkinPreview", [], [
        {"template": t, "position": [0, -0.95, 3.2], "rotation": [0, 180, 0], "active": False,
         "components": [{"type": "RotateSkinShop"}]} for t in SKINS])


def skin_shop():
    s = "/Menu/SkinShop"
    children = [
        obj("Top", [rect((0.5, 1), anchor_max=(0.5, 1), pos=(0, -110), size=(1920, 220)),
                    {"type": "Image", "color": SHOP_BAR}]),
        obj("Bottom", [rect((0.5, 0), pos=(0, 150), size=(1920, 300)),
                       {"type": "Image", "color": SHOP_BAR}]),
        obj("Title", [rect((0.5, 1), pos=(0, -80), size=(1000, 90))] + text("menu_skins", 56)),
        obj("Name", [rect((0.5, 0), pos=(0, 250), size=(800, 70))] + text("", 48, literal="Runner")),
        button("Left", (-520, 560), (120, 200), "", [(s, "MoveSkinLeft")], label_size=80,
               literal="<", anchor=(0.5, 0), active=False),
        button("Right", (520, 560), (120, 200), "", [(s, "MoveSkinRight")], label_size=80,
               literal=">", anchor=(0.5, 0)),
        button("Choose", (0, 140), (420, 100), "choose_btn", [(s, "ChoicePlayer")],
               color=(0.2, 0.5, 0.25, 1), anchor=(0.5, 0)),
        button("Reward", (0, 140), (520, 100), "menu_watch_unlock", [(s, "ShowRewardSkin")],
               color=(0.55, 0.4, 0.1, 1), anchor=(0.5, 0), active=False),
        button("Back", (-700, 140), (300, 90), "menu_close", [(s, "OpenClosePanel")],
               anchor=(0.5, 0)),
    ]
    shop = obj("SkinShop", [rect(**FILL)], children, active=False)
    shop["components"].append({
        "type": "SkinShopManager", "NameField": f"{s}/Name",
        "players": [f"/SkinPreview/{n}" for n in ["Runner", "Rovive", "Soldier", "Neon"]],
        "buttonLeft": f"{s}/Left", "buttonRight": f"{s}/Right", "choiceButton": f"{s}/Choose",
        "rewardButton": f"{s}/Reward", "choiseButtonText": f"{s}/Choose/Label",
        "mainMenu": "/Menu/Background", "multiplayerMenu": "/Menu/Online",
        "hiddenWhileOpen": ["/Menu/Background", "/Menu/Cards", "/Menu/Prev", "/Menu/Next"]})
    return shop


# Release addresses of the rating and consent panels.
STORE_PAGE_URL = "https://skyvault.example/store"
FEEDBACK_ADDRESS = "feedback@skyvault.example"
POLICY_URL = "https://skyvault.example/privacy"


def review_panel():
    r = "/Menu/Review"
    stars = [obj(f"Star{n}", [rect(pos=(-240 + 120 * (n - 1), 80), size=(100, 100)),
                              {"type": "Image", "sprite": "star", "color": [0.5, 0.5, 0.5, 1]},
                              {"type": "Button"}, {"type": "ButtonStar", "rew": r, "number": n},
                              {"type": "MenuControl", "operation": "PressStar"}])
             for n in range(1, 6)]
    action = obj("Action", [rect(pos=(0, -100), size=(520, 100)),
                            {"type": "Image", "color": [0.2, 0.5, 0.25, 1]}, {"type": "Button"},
                            {"type": "MenuControl", "target": r, "operation": "PressFeedback"}],
                 [obj("Label", [rect(**FILL)] + text("", 36))], active=False)
    p = panel("Review", "", stars + [action])
    p["children"][0] = obj("Title", [rect((0.5, 1), pos=(0, -70), size=(1000, 90))] +
                           text("", 56, literal="Do you like the game?"))
    p["components"].append({"type": "reviewSistem", "stars": [f"{r}/Star{n}" for n in range(1, 6)],
                            "btn": f"{r}/Action", "btnText": f"{r}/Action/Label",
                            "storePageUrl": STORE_PAGE_URL, "feedbackAddress": FEEDBACK_ADDRESS})
    return p


def consent():
    c = "/Menu/Consent"
    panel_obj = obj("Panel", [rect(**FILL), {"type": "Image", "color": [0.03, 0.04, 0.06, 0.98]}], [
        obj("Text", [rect(pos=(0, 120), size=(1300, 260))] +
            text("", 40, literal="We use your data to show ads and keep your progress. "
                 "Please read and accept our privacy policy to continue.")),
        button("Policy", (-240, -120), (420, 100), "", [(c, "OpenPolicy")], literal="Privacy policy"),
        button("Accept", (240, -120), (420, 100), "", [(c, "AcceptPolicy")],
               color=(0.2, 0.5, 0.25, 1), literal="Accept"),
    ], active=False)
    return obj("Consent", [rect(**FILL),
                           {"type": "AcceptGDPR", "gdprPanel": f"{c}/Panel", "policyUrl": POLICY_URL}],
               [panel_obj])


def menu():
    cards = [card(n) for n in range(1, 17)]
    children = [
        obj("Background", [rect(**FILL), {"type": "Image", "color": [0.07, 0.09, 0.13, 1]}]),
        obj("Title", [rect((0.5, 1), pos=(0, -70), size=(1200, 100))] + text("menu_title", 72)),
        obj("Cards", [rect(**FILL)], cards),
        button("Prev", (-860, 70), (120, 200), "", [("/Menu", "MoveRight")], label_size=80,
               literal="<"),
        button("Next", (860, 70), (120, 200), "", [("/Menu", "MoveLeft")], label_size=80,
               literal=">"),
        times_panel(),
        obj("FreeRunText", [rect((0.5, 0), pos=(0, 225), size=(900, 70))] +
            text("menu_free_run", 44, color=[0.5, 0.9, 1, 1]), active=False),
        button("Play", (0, 120), (420, 120), "menu_play",
               [("/Menu", "LoadScene"), ("/Menu", "HideBtn")],
               color=(0.2, 0.5, 0.25, 1), anchor=(0.5, 0), label_size=48),
        button("Reward", (0, 120), (520, 120), "menu_watch_unlock", [("/Menu", "ShowReward")],
               color=(0.55, 0.4, 0.1, 1), anchor=(0.5, 0), active=False),
        button("Mode", (420, 120), (320, 100), "menu_mode", [("/Menu", "ChangeGameMode")],
               anchor=(0.5, 0), active=False,
               extra=[{"type": "CheckpointButton", "logic": "/Menu"},
                      {"type": "UiTween", "duration": 0.2}]),
        obj("OnCheckpoint", [rect((0.5, 0), pos=(610, 120), size=(50, 50)),
                             {"type": "Image", "color": [0.5, 0.9, 1, 1]}], active=False),
        button("Multiplayer", (-200, -70), (340, 90), "menu_multiplayer", [], anchor=(1, 1),
               active=False, extra=[{"type": "NetworkControl", "target": "/Menu/Network",
                                     "operation": "OpenMPTabs"}]),
        button("MultiplayerReward", (-200, -70), (340, 90), "menu_multiplayer_unlock",
               [("/Menu", "OpenMpReward")], anchor=(1, 1), color=(0.55, 0.4, 0.1, 1)),
        button("Skins", (200, -70), (300, 90), "menu_skins", [("/Menu/SkinShop", "OpenShopFromMenu")],
               anchor=(0, 1)),
        button("OptionsButton", (200, -180), (300, 90), "menu_options",
               [("/Menu/Options", "ShowPanel")], anchor=(0, 1)),
        button("Leaderboard", (-200, -180), (340, 90), "menu_leaderboard",
               [("/Menu", "OpenGpLeaderboard")], anchor=(1, 1)),
        button("Rate", (-200, -290), (340, 90), "", [("/Menu/Review", "ShowPanel")],
               anchor=(1, 1), literal="Rate us"),
        obj("Tip", [rect(pos=(0, 380), size=(1100, 110)),
                    {"type": "Image", "color": [0.55, 0.4, 0.1, 0.95]},
                    {"type": "UiTween", "duration": 0.2}],
            [label("menu_tip", 36)], active=False),
        online_panel(),
        network_entry(),
        skin_shop(),
        review_panel(),
        options_panel(),
        obj("Missing", [rect(size=(1000, 420)), {"type": "Image", "color": [0.08, 0.09, 0.12, 0.97]}],
            [obj("Text", [rect(pos=(0, 60), size=(900, 200))] + text("menu_not_ready", 44)),
             button("Ok", (0, -120), (300, 90), "menu_close", [("/Menu/LoadingScreen", "HideMissing")])],
            active=False),
        obj("LoadingScreen", [rect(**FILL), {"type": "Image", "color": [0, 0, 0, 1]},
                              {"type": "LoadingScreen", "bar": "/Menu/LoadingScreen/Bar/Fill",
                               "missing": "/Menu/Missing"}],
            [obj("Label", [rect(pos=(0, 80), size=(1000, 120))] + text("loadingtext", 64)),
             obj("Bar", [rect(pos=(0, -60), size=(1000, 40)),
                         {"type": "Image", "color": [0.2, 0.2, 0.22, 1]}],
                 [obj("Fill", [rect((0, 0.5), pos=(0, 0), size=(1000, 40), pivot=(0, 0.5)),
                               {"type": "Image", "color": [0.3, 0.75, 0.4, 1]}],
                      scale=[0, 1, 1])])],
            active=False),
        obj("FirstLaunch", [rect(**FILL),
                            {"type": "Localize", "btn": "/Menu/FirstLaunch/Language/Continue",
                             "txt": "/Menu/FirstLaunch/Language/Chosen",
                             "uiComics": "/Menu/FirstLaunch/Comics",
                             "panel": "/Menu/FirstLaunch/Language"}],
            [language_panel(), comics()], active=False),
        consent(),
    ]
    logic = {
        "type": "MenuLogic",
        "boxes": [f"/Menu/Cards/Card{n}" for n in range(1, 17)],
        "levelsText": [f"/Menu/Cards/Card{n}/BestTime" for n in range(5, 16)],
        "playBtn": "/Menu/Play", "rewardButton": "/Menu/Reward", "freeRunBtn": "/Menu/Mode",
        "times": "/Menu/Times", "freeRunText": "/Menu/FreeRunText",
        "comicsScreen": "/Menu/FirstLaunch", "mpButton": "/Menu/Multiplayer",
        "mpRewardBtn": "/Menu/MultiplayerReward", "tip": "/Menu/Tip",
        "onCheckpoint": "/Menu/OnCheckpoint", "loadingScreen": "/Menu/LoadingScreen",
    }
    for n in range(1, 17):
        logic[CARDS[n - 1][3]] = [f"/Menu/Cards/Card{n}/Stars/Star{i}" for i in range(3)]
    root = obj("Menu", [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
        logic, {"type": "SwipeScript", "logic": "/Menu"}, {"type": "MenuKeys", "logic": "/Menu"}],
        children)
    camera = obj("MenuCamera", [{"type": "Camera", "clearFlags": 1,
                                 "backgroundColor": [0.07, 0.09, 0.13, 1]}])
    # The ad hooks live from the menu, the first scene, to the end of the run.
    ads = obj("AdManager", [{"type": "AdManager"}])
    return {"objects": [camera, skin_previews(), root, ads]}


def clip(name, start, end):
    (x0, s0), (x1, s1) = place(start), place(end)
    return {"length": CLIP_SECONDS, "loop": False, "curves": [
        {"path": "", "property": "position", "keys": [[0, x0, CARD_Y, 0], [CLIP_SECONDS, x1, CARD_Y, 0]]},
        {"path": "", "property": "scale", "keys": [[0, s0, s0, 1], [CLIP_SECONDS, s1, s1, 1]]},
    ]}


def main():
    (ROOT / "content/scenes/menu.json").write_text(json.dumps(menu(), indent=1, ensure_ascii=False) + "\n")
    for name, (start, end) in CLIPS.items():
        (ROOT / f"content/animations/{name}.json").write_text(
            json.dumps(clip(name, start, end), indent=1) + "\n")


if __name__ == "__main__":
    main()
