"""The built program in a real X window, used as a person would: clicks, pointer moves, screenshots."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import HEAD, DesktopTestCase, Program, wait_until  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]
ARTIFACTS = os.environ.get("ZELGO_ARTIFACTS", ".")

FOLLOW_BOX = (300, 21)   # on "Follow to cursor"
FREEZE_BOX = (390, 21)   # on "Freeze!"


class WindowTest(DesktopTestCase):
    def setUp(self):
        self.server.move_pointer(5, 5)
        self.app = Program(self.server, BINARY)

    def tearDown(self):
        self.assertTrue(self.app.alive(), self.app.output())
        self.app.close()

    def head_box(self, shot):
        return shot.bounds_of(HEAD, self.app.client_area())

    def head_centre(self, shot):
        """Where the head is, or None in a screenshot taken between two of a repaint's boxes."""
        box = self.head_box(shot)
        if box is None:
            return None
        return ((box[0] + box[2] + 1) // 2 - self.app.x, (box[1] + box[3] + 1) // 2 - self.app.y)

    def test_starts_centred_with_its_caption(self):
        self.assertEqual(self.app.title(), "Zelgo the red dot!")
        self.assertEqual((self.app.width, self.app.height), (556, 467))
        self.assertEqual((self.app.x, self.app.y), ((1280 - 564) // 2, (1024 - 501) // 2))
        self.assertIn('"zelgo"', self.app.prop("WM_CLASS"))

    def test_follow_box_changes_the_title_both_ways(self):
        self.app.click(*FOLLOW_BOX)
        self.assertTrue(wait_until(lambda: self.app.title() == "Zelgo the Mouse!"), self.app.title())
        self.app.click(*FOLLOW_BOX)
        self.assertTrue(wait_until(lambda: self.app.title() == "Zelgo the red dot!"), self.app.title())

    def test_chain_gathers_at_the_pointer_inside_and_at_the_centre_outside(self):
        self.app.click(*FOLLOW_BOX)
        self.app.move_pointer(450, 350)
        self.assertTrue(wait_until(lambda: self.head_centre(self.server.screenshot()) == (450, 350), timeout=60),
                        "the head never reached (450, 350)")
        shot = self.server.screenshot()
        box = self.head_box(shot)
        self.assertEqual((box[2] - box[0] + 1, box[3] - box[1] + 1), (24, 24))
        self.server.save_screenshot(os.path.join(ARTIFACTS, "x11-cursor-inside.png"))

        self.server.move_pointer(5, 5)  # outside the window
        self.assertTrue(wait_until(lambda: self.head_centre(self.server.screenshot()) == (278, 233), timeout=60),
                        "the head never reached (278, 233)")

    def test_chain_gathers_at_the_pointer_on_a_scaled_screen(self):
        # Two device pixels a pixel: the server tells the pointer in device pixels, the chain
        # goes to it in the window's own.
        self.app.close()
        self.app = Program(self.server, BINARY, env={"QT_SCALE_FACTOR": "2"})
        self.app.click(2 * FOLLOW_BOX[0], 2 * FOLLOW_BOX[1])
        self.app.move_pointer(2 * 250, 2 * 200)
        self.assertTrue(wait_until(lambda: self.head_centre(self.server.screenshot()) == (500, 400), timeout=60),
                        self.head_centre(self.server.screenshot()))

    def test_freeze_stops_the_picture(self):
        area = self.app.client_area()
        first = self.server.screenshot().region(area)
        self.assertTrue(wait_until(lambda: self.server.screenshot().region(area) != first),
                        "the animation should be running")

        # The box is drawn ticked once its click has stopped the timer.
        x, y = FREEZE_BOX
        box = (self.app.x + x - 10, self.app.y + y - 8, self.app.x + x + 10, self.app.y + y + 8)
        self.app.move_pointer(x, y)
        unticked = wait_until(lambda: self.steady(box))
        self.app.click(x, y)  # where the box is, wherever the pointer went meanwhile
        self.assertTrue(wait_until(lambda: self.server.screenshot().region(box) != unticked), "the box shows no tick")
        frozen = self.server.screenshot().region(area)
        for _ in range(5):
            self.assertEqual(frozen, self.server.screenshot().region(area))

        self.app.click(*FREEZE_BOX)
        self.assertTrue(wait_until(lambda: self.server.screenshot().region(area) != frozen),
                        "the animation did not resume")

    def steady(self, area):
        """The pixels of area when two screenshots in a row agree on them, else None."""
        before = self.server.screenshot().region(area)
        return before if self.server.screenshot().region(area) == before else None

    def test_right_click_opens_the_popup_menu(self):
        before = set(self.app.windows())
        self.app.click(100, 200, button=3)
        popup = wait_until(lambda: set(self.app.windows()) - before)
        self.assertTrue(popup, "no popup menu appeared")
        self.server.save_screenshot(os.path.join(ARTIFACTS, "x11-popup-menu.png"))
        out = self.server.run("xdotool", "getwindowgeometry", "--shell", popup.pop())
        values = dict(line.split("=") for line in out.split())
        self.assertEqual((int(values["X"]), int(values["Y"])), (self.app.x + 100, self.app.y + 200))
        self.assertGreater(int(values["HEIGHT"]), 3 * 15, "room for three items")
        self.server.run("xdotool", "key", "Escape")

    def open_menu_and_pick(self, item):
        """Right-clicks the picture and clicks the item'th entry (0, 1 or 2) of the popup menu."""
        before = set(self.app.windows())
        self.app.click(100, 200, button=3)
        popup = wait_until(lambda: set(self.app.windows()) - before)
        self.assertTrue(popup, "no popup menu appeared")
        out = self.server.run("xdotool", "getwindowgeometry", "--shell", popup.pop())
        values = dict(line.split("=") for line in out.split())
        x, y, height = int(values["X"]), int(values["Y"]), int(values["HEIGHT"])
        # A menu is clicked once it shows its items, as a person would.
        self.assertTrue(wait_until(lambda: len(set(self.server.screenshot().region(
            (x, y, x + 60, y + height - 1)))) > 3), "the menu was not painted")
        self.server.click(x + 40, y + height * (2 * item + 1) // 6)
        self.assertTrue(wait_until(lambda: set(self.app.windows()) == before), "the menu stayed open")

    def test_menu_item_hides_and_shows_its_overlay(self):
        blue = (0, 0, 255)
        area = self.app.client_area()
        self.assertTrue(wait_until(lambda: self.server.screenshot().bounds_of(blue, area) is not None),
                        "the MCP line is shown at start")

        self.open_menu_and_pick(1)
        self.assertTrue(wait_until(lambda: self.server.screenshot().bounds_of(blue, area) is None),
                        "the MCP line is still shown")
        self.server.save_screenshot(os.path.join(ARTIFACTS, "x11-mcp-line-hidden.png"))

        self.open_menu_and_pick(1)
        self.assertTrue(wait_until(lambda: self.server.screenshot().bounds_of(blue, area) is not None),
                        "the MCP line did not come back")
        box = self.server.screenshot().bounds_of(blue, area)
        left, top, right, bottom = (box[0] - self.app.x, box[1] - self.app.y, box[2] - self.app.x, box[3] - self.app.y)
        self.assertTrue(467 - 22 <= top and bottom < 467, "the line hangs from 22 pixels above the bottom")
        self.assertTrue(556 - 8 - 3 <= right < 556 - 8, "the line ends 8 pixels from the right edge")

    def test_screen_after_many_ticks_equals_a_whole_repaint(self):
        """Each tick repaints only what changed; the screen it leaves must be the one a
        repaint of the whole window shows."""
        area = self.app.client_area()
        red = (255, 0, 0)
        dots = [self.server.screenshot().bounds_of(red, area)]

        def dot_jumped():
            box = self.server.screenshot().bounds_of(red, area)
            if box is not None and box != dots[-1]:
                dots.append(box)
            return len(dots) > 4
        self.assertTrue(wait_until(dot_jumped, timeout=60), "the dot should have jumped a few times")

        self.app.click(*FREEZE_BOX)
        shots = [self.server.screenshot().region(area)]

        def still():
            shots.append(self.server.screenshot().region(area))
            return shots[-1] == shots[-2]
        self.assertTrue(wait_until(still), "the picture should stop once frozen")
        ticked = self.server.screenshot()

        # A resize repaints the whole window; back at its size it shows the same scene.
        self.server.run("xdotool", "windowsize", self.app.window, "700", "560")
        self.assertTrue(wait_until(lambda: self.app._geometry_when_settled()[2:] == (700, 560)))
        self.server.run("xdotool", "windowsize", self.app.window, str(self.app.width), str(self.app.height))
        self.assertTrue(wait_until(lambda: self.app._geometry_when_settled()[2:] == (self.app.width, self.app.height)))
        shots = [self.server.screenshot().region(area)]
        self.assertTrue(wait_until(still), "the repaint should settle")
        whole = self.server.screenshot()

        # The performance line shows the time of its paint and may differ: it is left out.
        performance_line = (0, 0, 272, 24)
        for y in range(self.app.height):
            for x in range(self.app.width):
                if performance_line[0] <= x <= performance_line[2] and performance_line[1] <= y <= performance_line[3]:
                    continue
                got, want = ticked.pixel(self.app.x + x, self.app.y + y), whole.pixel(self.app.x + x, self.app.y + y)
                if got != want:
                    self.server.save_screenshot(os.path.join(ARTIFACTS, "x11-after-ticks-whole.png"))
                    self.fail("pixel %d, %d: %s after the ticks, %s repainted whole" % (x, y, got, want))


class SmallestWindowTest(DesktopTestCase):
    """Made as small as can be, at any pixel ratio: both check boxes stay whole and answer clicks."""

    SMALLEST = (283, 33)     # logical pixels: the panel whole, 113 from the right edge
    # Each check box's middle, where it is clicked, and its check mark, in the smallest window.
    FOLLOW = ((58, 21), (18, 21))
    FREEZE = ((135, 21), (114, 21))

    def test_both_check_boxes_work_in_a_window_resized_to_one_pixel(self):
        for ratio in (1, 1.5, 2, 4):
            with self.subTest(ratio=ratio):
                app = Program(self.server, BINARY, env={"QT_SCALE_FACTOR": str(ratio)})
                self.addCleanup(app.close)
                self.server.run("xdotool", "windowsize", app.window, "1", "1")
                smallest = tuple(math.floor(v * ratio + 0.5) for v in self.SMALLEST)
                self.assertTrue(wait_until(lambda: app.refresh_geometry()[2:] == smallest), app.refresh_geometry())

                def box(at):
                    x, y = (math.floor(v * ratio) for v in at)
                    half = math.floor(4 * ratio)
                    return (app.x + x - half, app.y + y - half, app.x + x + half, app.y + y + half)
                for at, mark in (self.FOLLOW, self.FREEZE):
                    before = self.server.screenshot().region(box(mark))
                    app.click(*(math.floor(v * ratio) for v in at))
                    self.assertTrue(wait_until(lambda: self.server.screenshot().region(box(mark)) != before),
                                    "no check mark at %s" % (mark,))
                self.assertTrue(wait_until(lambda: app.title() == "Zelgo the Mouse!"), app.title())
                self.assertTrue(app.alive(), app.output())
                self.doCleanups()


if __name__ == "__main__":
    unittest.main(verbosity=2)
