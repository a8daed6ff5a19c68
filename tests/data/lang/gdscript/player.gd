# tallyfox: type=2401 total=10 code=8 comment=2 mixed=1 blank=1
extends CharacterBody2D

func _ready():
	"""Docstring with # no comment."""
	var speed = 200  # pixels per second
	var s = 'it\'s # fine'
	var t = '''multi
# line'''
	print("Hello \"world\"")
