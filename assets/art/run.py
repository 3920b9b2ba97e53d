"""Write the pictures: python3 assets/art/run.py [spr_name ...]"""
import sys
import ui

ui.main(set(sys.argv[1:]))
